// The headless screen dump: the screen's characters and attributes, the pixel
// texts and the tones, in the text layout the tests and outside checks read.
#pragma once
#include <string>

namespace platform {

std::string ScreenDump();  // also forgets the tones it lists
bool WriteDump(const std::string& path);

}  // namespace platform
