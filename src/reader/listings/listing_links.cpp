#include "reader/listings/listing_links.h"

#include "reader/listings/files_command.h"
#include "reader/listings/text_screens.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

void connectListings(ScreenLinks& links) {
  links.filesCommand = filesCommand;
  links.ansiView = [](const Reader& r) {
    showMessageColours(r.machine, workPath(kMessageWorkFile), r.state.message.currentMessageStart);
  };
}

}  // namespace reader
