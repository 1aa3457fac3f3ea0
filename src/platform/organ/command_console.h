// SPDX-License-Identifier: GPL-2.0-or-later
// What a command run without the screens needs of its console: Ctrl+C to
// stop a play or a machine, and whether its progress line goes to a terminal.
#pragma once

namespace platform {

// From now on the first Ctrl+C asks the play to stop (a second one ends the
// program at once).
void CatchInterrupt();
// A machine's run stops the same way on Ctrl+C, SIGTERM and SIGHUP, and
// every one of them asks only: the run itself brings the machine to a halt,
// which a second Ctrl+C must not cut short.
void CatchStopSignals();
bool StopRequested();
int StopSignal();  // the signal that asked, 0 for none
void ResetStopRequest();

bool ErrorOutputIsTerminal();

// Whether a line (Enter) has been typed on standard input since the last
// look; never waits.
bool LineTyped();

}  // namespace platform
