// SPDX-License-Identifier: GPL-2.0-or-later
// The window's size as the X window system has it, kept apart so that the
// X11 headers' names stay out of the rest of the module.
#pragma once
#include <SDL.h>

namespace platform {

// false when the window is not on X11 (its size is then SDL's).
bool X11WindowSize(SDL_Window* window, int& width, int& height);

// For a window system event: true, and the window's new size, when the event
// is X11's news that the window's size is now another.
bool X11SizeEvent(SDL_Window* window, const SDL_SysWMmsg& message, int& width, int& height);

}  // namespace platform
