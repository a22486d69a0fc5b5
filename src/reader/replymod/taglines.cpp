#include "reader/replymod/taglines.h"

#include <random>
#include <string_view>

#include "pc/text/ascii_text.h"
#include "qwk/reply_block.h"
#include "reader/shared/widgets/credits.h"

namespace reader {

namespace {

constexpr std::string_view kOtherReadersTagline = "... ";

std::optional<std::string> taglineOf(const std::string& line, std::string_view opener) {
  if (!line.starts_with(opener)) return std::nullopt;
  std::string tagline = pc::trimRight(std::string_view(line).substr(opener.size()));
  if (tagline.empty()) return std::nullopt;
  return tagline.substr(0, qwk::kTaglineInTagLine);
}

}  // namespace

std::string fixedTagline(int draw) {
  std::string phone = kMakerBbsPhoneWithAreaCode;
  switch (draw) {
    case 2:
      return "Have you *HEARD* your mail lately? * " + phone;
    case 3:
      return "Step into the Next GeneratioN in E-Mail! * " + phone;
    case 4:
      return "Wadda Mean you haven't tried ZORAVEL yet? * " + phone;
    case 5:
      return "No Sound Card? No Problem! ZORAVEL WORKS SILENTLY TOO!";
    default:
      return "ZORAVEL * WORLD'S ONLY TALKING MAIL READER! " + phone;
  }
}

int drawTagline(std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    int r = static_cast<int>(unit(generator) * 10);  // from [0, 1): the whole part is the floor
    if (r <= 5) return r;
  }
}

std::string pickTagline(pc::Clock& clock) {
  auto milliseconds = static_cast<long long>(clock.secondsSinceMidnight() * 1000);
  auto seed = static_cast<std::uint32_t>(milliseconds % 1'000'000'000);
  return fixedTagline(drawTagline(seed));
}

std::optional<std::string> taglineOfMessage(const std::vector<std::string>& lines) {
  std::optional<std::string> own, other;
  for (const std::string& line : lines) {
    if (std::optional<std::string> t = taglineOf(line, qwk::programName())) own = t;
    if (std::optional<std::string> t = taglineOf(line, kOtherReadersTagline)) other = t;
  }
  return own ? own : other;
}

}  // namespace reader
