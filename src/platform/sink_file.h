// SPDX-License-Identifier: GPL-2.0-or-later
// The file of a byte sink (organ port, printer, MIDI out): the one opener,
// which the first byte of a sink calls, and the start-up's look at a path
// given for one, which refuses before anything is sent what the opener would.
#pragma once
#include <string>

#include "platform/options.h"

namespace platform {

// Opens the file of a sink: a character device as it is (or a link to one,
// as udev names printers and MIDI interfaces), or a regular file, emptied
// when truncate is set and locked for as long as it stays open, so that a
// second run never mixes its stream into it. Refused: a link to anything but
// a device (a link planted at the name never empties the file it leads to),
// a file with more than one name (its bytes would replace every one of
// them), a read-only file and a new file in a read-only folder (as the safe
// save refuses them, root included), and a file another run holds. The
// descriptor, or minus the errno value (ENODEV for a file of another kind,
// EACCES, EBUSY for a file held) with what is wrong in why.
int OpenSinkFile(const std::string& path, bool truncate, std::string& why);

// Whether the path given for a sink's option can be written when its first
// byte comes: a character device, a regular file or a new file in an
// existing folder that may be written, never one of the program's own files
// (by any name) nor a file this run reads, nor a file another run writes.
// A new file may have an own file's name only where newMayHaveOwnName is
// set (MIDI out's organ.mid: nothing of the program's is there to lose).
// False with the reason, which names the option and the path.
bool SinkPathUsable(const char* option, const std::string& path, const Options& options,
                    bool newMayHaveOwnName, std::string& why);

}  // namespace platform
