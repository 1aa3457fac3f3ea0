// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --new-folder DIR [--scale NAME | --from-scale FILE]: a new working
// folder made from the demo, from one of the organ scales that come with the
// program, or from an APrint scale or book.
#pragma once
#include <string>
#include <vector>

namespace shell {

// The scales a folder can be made from, as --scale names them.
const std::vector<std::string>& ScaleNames();

// The words after the command; 0 when the folder was made, 1 when it is
// there already or cannot be made, 2 when the command line cannot be used.
int NewFolderCommand(const std::vector<std::string>& args);

// The folder with the organ of the APrint scale (or the book's scale) in
// file, and the demo's two documents; as NewFolderCommand returns.
int NewFolderFromScale(const std::string& folder, const std::string& file);

}  // namespace shell
