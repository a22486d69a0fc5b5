#include "speaker/voice_values.h"

#include <charconv>
#include <cmath>

#include "pc/file_error.h"

namespace speaker {

namespace {

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Items of a configuration file: commas and line ends separate them, leading blanks
// are skipped, a quoted text runs to its closing mark, a number also ends at a blank.
class ItemReader {
 public:
  ItemReader(std::string_view data, const std::string& name) : data_(data), name_(name) {}

  void skipLine() {
    requireMore();
    while (pos_ < data_.size() && !isLineEnd(data_[pos_])) ++pos_;
    skipLineEnd();
  }

  void skipText() {
    skipBlanks();
    requireMore();
    if (data_[pos_] == '"') {
      std::size_t close = data_.find('"', pos_ + 1);
      pos_ = close == std::string_view::npos ? data_.size() : close + 1;
    }
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    skipSeparator();
  }

  double number() {
    skipBlanks();
    requireMore();
    std::size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ' ' && data_[pos_] != ',' &&
           !isLineEnd(data_[pos_]))
      ++pos_;
    double value = numberAtStart(data_.substr(start, pos_ - start));
    // Blanks after a number belong to its separator.
    skipBlanks();
    skipSeparator();
    return value;
  }

 private:
  void requireMore() const {
    if (pos_ >= data_.size()) throw pc::FileError(pc::kInputPastEnd, name_);
  }
  void skipBlanks() {
    while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  }
  void skipLineEnd() {
    if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
  void skipSeparator() {
    if (pos_ < data_.size() && data_[pos_] == ',')
      ++pos_;
    else
      skipLineEnd();
  }

  // The number a text starts with, as the PC reads it: sign, digits, a fraction and an
  // exponent (E or D); 0 when the text does not start with a number.
  static double numberAtStart(std::string_view text) {
    std::string clean;
    std::size_t i = 0;
    auto digits = [&] {
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') clean += text[i++];
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    digits();
    if (i < text.size() && text[i] == '.') {
      clean += text[i++];
      digits();
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
      std::string mantissa = clean;
      clean += 'e';
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
      std::size_t before = clean.size();
      digits();
      if (clean.size() == before) clean = mantissa;
    }
    const char* first = clean.data();
    if (!clean.empty() && clean[0] == '+') ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, clean.data() + clean.size(), value);
    (void)end;
    return error == std::errc() && std::isfinite(value) ? value : 0;
  }

  std::string_view data_;
  const std::string& name_;
  std::size_t pos_ = 0;
};

}  // namespace

VoiceValues readVoiceValues(std::string_view content, const std::string& name) {
  ItemReader items(content, name);
  items.skipLine();
  for (int item = 2; item <= 6; ++item) items.skipText();
  VoiceValues v;
  v.first = items.number();
  v.tone = items.number();
  v.volume = items.number();
  v.pitch = items.number();
  v.speed = items.number();
  return v;
}

std::uint8_t voiceByte(double value) {
  double rounded = std::nearbyint(value);  // the default rounding sends halves to even
  if (!std::isfinite(rounded)) return 0;
  double low = std::fmod(rounded, 256.0);
  if (low < 0) low += 256.0;
  return static_cast<std::uint8_t>(low);
}

VoiceBytes voiceBytes(const VoiceValues& values) {
  return {voiceByte(values.first), voiceByte(values.tone), voiceByte(values.volume),
          voiceByte(values.pitch), voiceByte(values.speed)};
}

}  // namespace speaker
