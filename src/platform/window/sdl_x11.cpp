// SPDX-License-Identifier: GPL-2.0-or-later
// The window's size from X11 itself.
#include "platform/window/sdl_x11.h"

#include <SDL_syswm.h>

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Of(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  (void)window, (void)width, (void)height;
  return false;
#endif
}

bool X11SizeEvent(SDL_Window* window, const SDL_SysWMmsg& message, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  if (event.type != ConfigureNotify) return false;
  SDL_SysWMinfo info;
  if (!X11Of(window, info) || event.xconfigure.window != info.info.x11.window) return false;
  if (event.xconfigure.width == width && event.xconfigure.height == height) return false;
  width = event.xconfigure.width;
  height = event.xconfigure.height;
  return true;
#else
  (void)window, (void)message, (void)width, (void)height;
  return false;
#endif
}

}  // namespace platform
