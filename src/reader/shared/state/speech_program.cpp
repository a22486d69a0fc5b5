#include "reader/shared/state/speech_program.h"
#include "pc/product.h"

namespace reader {

void speechProgramOff(pc::Machine& machine, bool silent) {
  if (!silent) machine.run({pc::product::kSpeechEngineRemover}, pc::Output::kDiscard);
}

void speechProgramOn(pc::Machine& machine, bool silent) {
  if (!silent) machine.run({pc::product::kSpeechEngine}, pc::Output::kDiscard);
}

}  // namespace reader
