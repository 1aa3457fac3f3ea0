// The editor loop: the pointer over the grid, clicks acting on release, the
// top strip, bar navigation and the key commands.
#pragma once
#include <cstdint>

namespace editor {

// Runs until Esc; on return the work bar has been stored into the current bar.
void EditTune();

}  // namespace editor
