// Where speech goes: the own engine, or the user's speech-dispatcher. Item 13 of
// zoravel.cfg chooses, and ZORAVEL_SPEECH in the environment overrides it for a run;
// the reader, the set-up and the speaking tool read both the same way.
#pragma once

#include <string_view>

namespace pc::speech_choice {

enum class Output { kOwnEngine, kDispatcher };

struct Choice {
  Output output = Output::kOwnEngine;
  // With speech-dispatcher: the voice values of zoravel.cfg rather than the voice,
  // rate, pitch and volume the user gave speech-dispatcher itself.
  bool ownVoiceValues = false;
  bool operator==(const Choice&) const = default;
};

inline constexpr const char* kVariable = "ZORAVEL_SPEECH";
inline constexpr std::string_view kDispatcherName = "speech-dispatcher";
inline constexpr std::string_view kOwnEngineName = "own";

// Item 13 as written: "0" the own engine, "1" speech-dispatcher with its own voice, "2"
// speech-dispatcher with the voice values.
inline constexpr std::string_view kOwnEngineItem = "0";
inline constexpr std::string_view kDispatcherItem = "1";
inline constexpr std::string_view kDispatcherVoiceValuesItem = "2";

// Anything else, or no item, is the own engine: it needs nothing.
inline Choice fromItem(std::string_view item) {
  if (item == kDispatcherItem) return {Output::kDispatcher, false};
  if (item == kDispatcherVoiceValuesItem) return {Output::kDispatcher, true};
  return {};
}

inline std::string_view itemOf(const Choice& choice) {
  if (choice.output == Output::kOwnEngine) return kOwnEngineItem;
  return choice.ownVoiceValues ? kDispatcherVoiceValuesItem : kDispatcherItem;
}

// The environment's word for a run (`variable` as getenv gives it): "speech-dispatcher"
// or "own"; unset or anything else keeps what the file chose.
inline Choice withVariable(Choice fromFile, const char* variable) {
  std::string_view word = variable == nullptr ? std::string_view() : variable;
  if (word == kDispatcherName) return {Output::kDispatcher, fromFile.ownVoiceValues};
  if (word == kOwnEngineName) return {Output::kOwnEngine, false};
  return fromFile;
}

}  // namespace pc::speech_choice
