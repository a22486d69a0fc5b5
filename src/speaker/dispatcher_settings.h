// What the speaking tool takes from zoravel.cfg for speech-dispatcher: item 13 (where
// speech goes, and whether the voice values are in force there) and the voice values
// in speech-dispatcher's ranges.
#pragma once

#include <string_view>

#include "pc/speech/dispatcher_speech.h"
#include "pc/speech_choice.h"
#include "speaker/voice_values.h"

namespace speaker {

// Item 13, read as the reader reads it; a file without it is the own engine.
pc::speech_choice::Choice readSpeechChoice(std::string_view content);

// tone 0 a male voice, any other a female one; volume k -50 + 150k/9 (softest still
// heard, 9 the loudest); pitch and speed k (k - 5) * 20, so 5 is the service's middle.
// Values above 9 count as 9.
pc::DispatcherVoice dispatcherVoice(const VoiceBytes& voice);

}  // namespace speaker
