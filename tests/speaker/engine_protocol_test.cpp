#include "speaker/engine_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace protocol = speaker::protocol;
using Kind = protocol::Request::Kind;

TEST(EngineProtocol, ASayRequestCarriesAnyTextWhole) {
  const std::string text = "a, \"b\"\nline feed\r and more";
  std::string request = protocol::sayRequest({1, 0, 9, 4, 255}, text);
  std::size_t end = request.find('\n');
  protocol::Request parsed = protocol::parseRequest(request.substr(0, end));
  EXPECT_EQ(parsed.kind, Kind::kSay);
  EXPECT_EQ(parsed.voice, (speaker::VoiceBytes{1, 0, 9, 4, 255}));
  EXPECT_EQ(parsed.textLength, text.size());
  EXPECT_EQ(request.substr(end + 1), text);
}

TEST(EngineProtocol, ParsesTheShortRequestsAndRefusesMalformedOnes) {
  struct Case {
    const char* line;
    Kind kind;
  };
  for (Case c : {Case{"HELLO", Kind::kHello},
                 {"QUIT", Kind::kQuit},
                 {"STOP", Kind::kStop},
                 {"SAY 1 0 5 5 5 0", Kind::kSay},
                 {"hello", Kind::kInvalid},
                 {"QUIT now", Kind::kInvalid},
                 {"", Kind::kInvalid},
                 {"SAY 1 0 5 5 5", Kind::kInvalid},
                 {"SAY 1 0 5 5 256 3", Kind::kInvalid},
                 {"SAY 1 0 5 5 -1 3", Kind::kInvalid},
                 {"SAY 1 0 5 5 5 3x", Kind::kInvalid},
                 {"SAY 1 0 5 5 5 99999999999", Kind::kInvalid},
                 {"SAY 1  0 5 5 5 3", Kind::kInvalid}})
    EXPECT_EQ(protocol::parseRequest(c.line).kind, c.kind) << c.line;
}

// Only 2 or 3 small letters reach the synthesiser as a voice name.
TEST(EngineProtocol, ALanguageRequestTakesAShortCodeOrNone) {
  struct Case {
    const char* line;
    Kind kind;
    const char* language;
  };
  for (Case c : {Case{"LANGUAGE es", Kind::kLanguage, "es"},
                 {"LANGUAGE pap", Kind::kLanguage, "pap"},
                 {"LANGUAGE", Kind::kLanguage, ""},
                 {"LANGUAGE ES", Kind::kInvalid, ""},
                 {"LANGUAGE e", Kind::kInvalid, ""},
                 {"LANGUAGE espa", Kind::kInvalid, ""},
                 {"LANGUAGE es-419", Kind::kInvalid, ""},
                 {"LANGUAGE ../x", Kind::kInvalid, ""},
                 {"LANGUAGE ", Kind::kInvalid, ""},
                 {"LANGUAGE es de", Kind::kInvalid, ""},
                 {"language es", Kind::kInvalid, ""}}) {
    protocol::Request parsed = protocol::parseRequest(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.language, c.language) << c.line;
  }
  for (const char* language : {"es", ""}) {
    std::string request = protocol::languageRequest(language);
    ASSERT_TRUE(request.ends_with("\n"));
    request.pop_back();
    EXPECT_EQ(protocol::parseRequest(request).language, language);
  }
}

TEST(EngineProtocol, LogLineIsTheValuesATabAndTheText) {
  EXPECT_EQ(protocol::logLine({1, 1, 5, 6, 7}, "hello, world"), "1 1 5 6 7\thello, world\n");
  EXPECT_EQ(protocol::logLine({1, 0, 0, 0, 0}, ""), "1 0 0 0 0\t\n");
  EXPECT_EQ(protocol::logLine({1, 0, 5, 5, 5}, "hola", "es"), "1 0 5 5 5 es\thola\n");
}

}  // namespace
