// SPDX-License-Identifier: GPL-2.0-or-later
// The headless screen dump: the screen's characters and attributes, the pixel
// texts and the tones, in the text layout the tests and outside checks read.
#pragma once
#include <string>

namespace platform {

std::string ScreenDump();  // also forgets the tones it lists
bool WriteDump(const std::string& path);

// Why a dump or picture (what: "a dump", "a picture") may not be written at
// path: it is one of the program's own files, by any name, or a file this
// run reads, the script included. Empty when it may.
std::string RunFileAtPicture(const std::string& path, const char* what);

}  // namespace platform
