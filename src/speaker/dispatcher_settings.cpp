#include "speaker/dispatcher_settings.h"

#include <algorithm>
#include <string>

#include "pc/files/file_error.h"
#include "pc/files/text_reader.h"
#include "pc/product.h"
#include "pc/text/ascii_text.h"

namespace speaker {

namespace {
constexpr int kLinesBeforeItem13 = 6;  // the five voice values and item 12
}

pc::speech_choice::Choice readSpeechChoice(std::string_view content) {
  pc::TextReader items(std::string(content), pc::product::kConfigFile);
  try {
    items.readLine();
    for (int item = 2; item <= 6; ++item) items.readItem();
    for (int line = 0; line < kLinesBeforeItem13; ++line) items.readLine();
    if (items.atEnd()) return {};
    return pc::speech_choice::fromItem(pc::trimBlanks(items.readLine()));
  } catch (const pc::FileError&) {
    return {};  // a short file: the voice values' reading says so
  }
}

pc::DispatcherVoice dispatcherVoice(const VoiceBytes& voice) {
  auto value = [](std::uint8_t byte) { return std::min<int>(byte, 9); };
  auto middled = [&](std::uint8_t byte) { return (value(byte) - 5) * 20; };
  return {.female = voice[1] != 0,
          .volume = -50 + (value(voice[2]) * 150 + 4) / 9,
          .pitch = middled(voice[3]),
          .rate = middled(voice[4])};
}

}  // namespace speaker
