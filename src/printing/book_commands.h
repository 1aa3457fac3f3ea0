// The book commands without the screens: --cut (SVG and DXF cut files),
// --check (what the card needs) and --repair (the gaps mended in the music
// file); and the book of the working folder's organ, for the editor and --info.
#pragma once
#include <string>
#include <vector>

namespace printing {

// The words after the command; each returns the exit code: --cut 0 done, 1 a
// file could not be made, 2 bad input; --check 0 nothing found, 1 something
// found, 2 bad input; --repair 0 every gap holds, 1 some could not be
// mended (the file is written all the same), 2 bad input or a failed write.
int CutCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int RepairCommand(const std::vector<std::string>& args);

}  // namespace printing
