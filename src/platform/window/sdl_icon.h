// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon, drawn from the program's own picture.
#pragma once
#include <SDL.h>

namespace platform {

// Gives the window the program's icon (on X11 its _NET_WM_ICON); a window
// that cannot take it goes on without.
void SetWindowIcon(SDL_Window* window);

}  // namespace platform
