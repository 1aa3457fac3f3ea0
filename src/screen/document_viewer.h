// SPDX-License-Identifier: GPL-2.0-or-later
// The document viewer: a plain-text document 23 lines at a time on the text
// screen, with line and page scrolling and a restart from the top.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace screen {

// A document as the viewer shows it: the first 80 characters of every line,
// up to the end of the file or a Ctrl-Z.
struct Document {
  std::string text;              // the lines' shown characters, one after another
  std::vector<uint32_t> starts;  // where each line begins in text
  size_t LineCount() const { return starts.size(); }
  std::string_view Line(size_t index) const;  // index from 0
};

// Reads the lines of a file open for reading, from where it stands to its end.
Document ReadDocument(platform::DosFile& file);

// leaveGraphics: the caller is on the graphics screen; the viewer shows the
// document on the text screen and sets the graphics mode again when it ends.
void ShowDocument(std::string_view fileName, bool leaveGraphics);

}  // namespace screen
