/*
 * Takes out and starts the own speech engine by running a program for each, its output discarded;
 * in silent mode or with another speech output neither runs.
 */
#include "reader/shared/state/speech_program.h"

#include "pc/product.h"

namespace reader {

bool ownEngineSpeaks(const Reader& reader) {
  return !reader.silent && reader.speechOutput.output == pc::speech_choice::Output::kOwnEngine;
}

void speechProgramOff(const Reader& reader) {
  if (ownEngineSpeaks(reader))
    reader.machine.run({pc::product::kSpeechEngineRemover}, pc::Output::kDiscard);
}

void speechProgramOn(const Reader& reader) {
  if (ownEngineSpeaks(reader))
    reader.machine.run({pc::product::kSpeechEngine}, pc::Output::kDiscard);
}

}  // namespace reader
