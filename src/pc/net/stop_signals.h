// Ending the mail run cleanly when asked to (SIGTERM, SIGINT, SIGHUP): the handler only
// notes the signal; a transfer sees it within a second and ends as a failed one, leaving
// no partial file, and the run ends by the same signal once it has said what it did.
#pragma once

namespace pc::net {

// Installs the handlers, and ignores SIGXFSZ so a file size limit is a failed write.
void stopOnSignals();
// The signal that asked for the end; 0 while none came.
int stopSignal();
// Ends the program by `signal` with its default action, as if the handler had not been.
[[noreturn]] void endBySignal(int signal);

}  // namespace pc::net
