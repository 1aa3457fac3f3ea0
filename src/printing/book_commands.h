// SPDX-License-Identifier: GPL-2.0-or-later
// The book commands without the screens: --cut (SVG and DXF cut files),
// --check (what the card needs) and --repair (the gaps mended in the music
// file); and the book of the working folder's organ, for the editor and --info.
#pragma once
#include <string>
#include <vector>

#include "printing/book_geometry.h"
#include "printing/book_music.h"

namespace printing {

// The words after the command; each returns the exit code: --cut 0 done, 1 a
// file could not be made, 2 bad input; --check 0 nothing found, 1 something
// found, 2 bad input; --repair 0 every gap holds, 1 some could not be
// mended (the file is written all the same), 2 bad input or a failed write.
int CutCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int RepairCommand(const std::vector<std::string>& args);

// For another command that makes the book (named by `command`, "--gcode"):
// the organ, the tune (as TuneOfCommand spells it), its bars first to last
// as --cut takes --bars (up to the tune's last bar, saying so) and the
// book's geometry. 0, or the exit code after a message.
int LoadBookOfTune(const std::string& command, const std::string& tune, bool hasBars, long first,
                   long count, int& firstBar, int& lastBar, BookGeometry& geometry);

// The message when a column of the music is longer than a book's column
// may be (a speed that makes columns of metres); empty when none is.
std::string ColumnTooLong(const BookGeometry& geometry, const BookMusic& music);

}  // namespace printing
