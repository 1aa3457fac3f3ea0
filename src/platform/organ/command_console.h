// What a command run without the screens needs of its console: Ctrl+C to
// stop a play, and whether its progress line goes to a terminal.
#pragma once

namespace platform {

// From now on the first Ctrl+C asks the play to stop (a second one ends the
// program at once).
void CatchInterrupt();
bool StopRequested();
void ResetStopRequest();

bool ErrorOutputIsTerminal();

}  // namespace platform
