// The document viewer: a plain-text document 23 lines at a time on the text
// screen, with line and page scrolling and a restart from the top.
#pragma once
#include <string_view>

namespace screen {

// leaveGraphics: the caller is on the graphics screen; the viewer shows the
// document on the text screen and sets the graphics mode again when it ends.
void ShowDocument(std::string_view fileName, bool leaveGraphics);

}  // namespace screen
