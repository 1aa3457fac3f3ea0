// SPDX-License-Identifier: GPL-2.0-or-later
// The window module on SDL2: the window that shows the platform layer's
// pictures scaled by whole multiples inside a frame in the border colour,
// its keys, text and mouse turned into PC keys and picture positions, and
// the speaker's tones. Only what changed is drawn and sent to the display.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/sdl_icon.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/sdl_sound.h"
#include "platform/window/sdl_x11.h"
#include "platform/window/window_module.h"

namespace platform {

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;  // the graphics screen, the tallest picture
constexpr int kFrame = 8;            // the border around the picture, in picture pixels
constexpr int kAreaWidth = kPictureWidth + 2 * kFrame;
constexpr int kAreaHeight = kPictureHeight + 2 * kFrame;

// Where the picture lies in the window: a whole scale of at least 1, centred,
// and in a window smaller than the picture with its frame, from the top left
// so that the picture's start stays in sight.
struct Layout {
  int scale = 1;
  SDL_Rect picture{};
  SDL_Rect frame{};
};

Layout LayOut(int width, int height, int pictureHeight) {
  Layout layout;
  layout.scale = std::max(1, std::min(width / kAreaWidth, height / kAreaHeight));
  const int s = layout.scale;
  const int w = kPictureWidth * s, h = pictureHeight * s, frame = kFrame * s;
  layout.picture =
      SDL_Rect{std::max((width - w) / 2, frame), std::max((height - h) / 2, frame), w, h};
  layout.frame =
      SDL_Rect{layout.picture.x - frame, layout.picture.y - frame, w + 2 * frame, h + 2 * frame};
  return layout;
}

char LetterOf(uint8_t scan) {
  for (char c = 'a'; c <= 'z'; ++c)
    if (LetterScanCode(c) == scan) return c;
  return 0;
}

class SdlWindow {
 public:
  ~SdlWindow() { Close(); }

  bool Open(const TwHost& host, bool fullScreen, std::string& error) {
    host_ = host;
    // Ctrl+C in the terminal ends the program as it always does, instead of
    // arriving as a request to close the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    ChooseRealDisplays();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      SDL_Quit();
      return false;
    }
    sdlStarted_ = true;
    // On X11 the window's own shared-memory picture takes updates of single
    // rectangles; the default, a texture through OpenGL, would redraw the
    // whole window for every blink of the cursor.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int scale = StartScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowedW_ = kAreaWidth * scale;
    windowedH_ = kAreaHeight * scale;
    window_ = SDL_CreateWindow("TUNEWERK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowedW_, windowedH_, flags);
    if (!window_) return Fail(error);
    SDL_SetWindowMinimumSize(window_, kAreaWidth, kAreaHeight);
    SetWindowIcon(window_);
    // The window system's own news of the window's size (X11's ConfigureNotify)
    // is what the layout follows.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    ReadRealSize();
    if (!SDL_GetWindowSurface(window_)) return Fail(error);
    SDL_StartTextInput();
    sound_.Open();  // without a sound device the tones are silent
    fullRedraw_ = true;
    return true;
  }

  void Close() {
    sound_.Close();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
  }

  void Pump(int timeoutMs) {
    SDL_Event event;
    bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) : SDL_PollEvent(&event);
    while (got) {
      Handle(event);
      // A button change is the last event of a pump, so that the program
      // sees a press before its release even when both arrived at once (a
      // quick click, a touchpad tap); the rest waits for the next pump.
      if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) break;
      got = SDL_PollEvent(&event);
    }
    ResolveAltLetter(nullptr);
    if (fullRedraw_ && !picture_.empty()) Draw(nullptr, -1);
    sound_.Settle();
  }

  void Show(const uint32_t* rgb, int width, int height, uint32_t border, const TwRect* changed,
            int count) {
    width = std::clamp(width, 0, kPictureWidth);
    height = std::clamp(height, 0, kPictureHeight);
    if (width != pictureW_ || height != pictureH_ || border != border_) count = -1;
    pictureW_ = width;
    pictureH_ = height;
    border_ = border;
    picture_.resize(static_cast<size_t>(width) * height);
    if (count < 0) {
      std::copy(rgb, rgb + picture_.size(), picture_.begin());
    } else {
      for (int i = 0; i < count; ++i) {
        const SDL_Rect r = ClipToPicture(changed[i]);
        for (int y = r.y; y < r.y + r.h; ++y)
          std::copy(rgb + y * width + r.x, rgb + y * width + r.x + r.w,
                    picture_.begin() + y * width + r.x);
      }
    }
    Draw(changed, count);
  }

  void WarpPointer(int x, int y) {
    if (SDL_GetMouseFocus() != window_) return;
    const Layout layout = CurrentLayout();
    SDL_WarpMouseInWindow(window_, layout.picture.x + x * layout.scale + layout.scale / 2,
                          layout.picture.y + y * layout.scale + layout.scale / 2);
  }

  bool SetTone(int hz) { return sound_.SetTone(hz); }
  void Beep(int hz, int ms) { sound_.Beep(hz, ms); }

 private:
  bool Fail(std::string& error) {
    error = SDL_GetError();
    Close();
    return false;
  }

  // SDL falls back on drivers that show nothing (offscreen, dummy) when there is
  // no display; the program must then fail to start its screen instead. An
  // SDL_VIDEODRIVER set in the environment still wins over this list.
  static void ChooseRealDisplays() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string name = SDL_GetVideoDriver(i);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }

  // The largest whole scale at which the window fits on the screen.
  static int StartScale() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    const int decorations = 64;  // title bar and window edges
    const int scale =
        std::min((bounds.w - decorations) / kAreaWidth, (bounds.h - decorations) / kAreaHeight);
    return std::max(scale, 1);
  }

  // The window's size as the window system has it. SDL's own figure can be
  // wrong: asked for full screen where no window manager grants it, SDL takes
  // the screen's size while the window keeps its own.
  void ReadRealSize() {
    onX11_ = X11WindowSize(window_, realW_, realH_);
    if (!onX11_) SDL_GetWindowSize(window_, &realW_, &realH_);
  }

  // The part of the window there is to draw in: the real size, within the
  // surface SDL gives.
  Layout CurrentLayout() const {
    int width = realW_, height = realH_;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      width = std::min(width, surface->w);
      height = std::min(height, surface->h);
    }
    return LayOut(width, height, pictureH_ > 0 ? pictureH_ : kPictureHeight);
  }

  SDL_Rect ClipToPicture(const TwRect& r) const {
    const int x0 = std::clamp(r.x, 0, pictureW_), y0 = std::clamp(r.y, 0, pictureH_);
    const int x1 = std::clamp(r.x + std::max(r.w, 0), x0, pictureW_);
    const int y1 = std::clamp(r.y + std::max(r.h, 0), y0, pictureH_);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }

  // The picture's pixels in the surface's format.
  struct Mapper {
    const SDL_PixelFormat* format;
    bool xrgb;  // 0xRRGGBB as it stands, in 32 bits
    uint32_t Map(uint32_t rgb) const {
      if (xrgb) return rgb | format->Amask;
      return SDL_MapRGB(format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    }
  };

  // Draws the changed rectangles of the picture (count < 0: everything, the
  // frame and the margin too) and sends just those to the display.
  void Draw(const TwRect* changed, int count) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || picture_.empty()) return;
    if (fullRedraw_) count = -1;
    fullRedraw_ = false;
    const Mapper mapper{surface->format,
                        surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                            surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0xFF};
    const Layout layout = CurrentLayout();
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    std::vector<SDL_Rect> sent;
    if (count < 0) {
      SDL_FillRect(surface, nullptr, mapper.Map(0));
      SDL_Rect frame = layout.frame;
      SDL_FillRect(surface, &frame, mapper.Map(border_));
      ScaleInto(surface, mapper, layout, SDL_Rect{0, 0, pictureW_, pictureH_});
    } else {
      for (int i = 0; i < count; ++i) {
        const SDL_Rect r = ClipToPicture(changed[i]);
        if (r.w == 0 || r.h == 0) continue;
        SDL_Rect out = ScaleInto(surface, mapper, layout, r);
        if (out.w > 0 && out.h > 0) sent.push_back(out);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (count < 0)
      SDL_UpdateWindowSurface(window_);
    else if (!sent.empty())
      SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  }

  // One rectangle of the picture, each pixel a scale x scale block; returns
  // the part of the surface it covered.
  SDL_Rect ScaleInto(SDL_Surface* surface, const Mapper& mapper, const Layout& layout,
                     const SDL_Rect& r) {
    const int s = layout.scale, px = layout.picture.x, py = layout.picture.y;
    const int left = std::max(px + r.x * s, 0), right = std::min(px + (r.x + r.w) * s, surface->w);
    if (left >= right) return {};
    const int bytes = surface->format->BytesPerPixel;
    int top = -1, bottom = -1;
    for (int y = r.y; y < r.y + r.h; ++y) {
      const int y0 = std::max(py + y * s, 0), y1 = std::min(py + (y + 1) * s, surface->h);
      if (y0 >= y1) continue;
      if (top < 0) top = y0;
      bottom = y1;
      auto* first = static_cast<uint8_t*>(surface->pixels) + y0 * surface->pitch;
      const uint32_t* source = &picture_[static_cast<size_t>(y) * pictureW_];
      uint32_t lastRgb = ~0u, mapped = 0;
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (source[x] != lastRgb) {
          lastRgb = source[x];
          mapped = mapper.Map(lastRgb);
        }
        const int x0 = std::max(px + x * s, left), x1 = std::min(px + (x + 1) * s, right);
        if (x0 >= x1) continue;  // off the surface
        if (bytes == 4) {
          std::fill(reinterpret_cast<uint32_t*>(first) + x0,
                    reinterpret_cast<uint32_t*>(first) + x1, mapped);
        } else {
          for (int i = x0; i < x1; ++i) std::memcpy(first + i * bytes, &mapped, bytes);
        }
      }
      for (int line = y0 + 1; line < y1; ++line)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + line * surface->pitch + left * bytes,
                    first + left * bytes, static_cast<size_t>(right - left) * bytes);
    }
    if (top < 0) return {};
    return SDL_Rect{left, top, right - left, bottom - top};
  }

  void Handle(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) ResolveAltLetter(nullptr);
    switch (event.type) {
      case SDL_QUIT:
        host_.closeRequested(host_.context);
        break;
      case SDL_KEYDOWN:
        KeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        if (pendingAlt_) {
          ResolveAltLetter(event.text.text);
          break;
        }
        // With the left Alt held a key is a command, never a character.
        if (SDL_GetModState() & KMOD_LALT) break;
        host_.text(host_.context, event.text.text);
        break;
      case SDL_MOUSEMOTION:
        PointerAt(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        PointerAt(event.button.x, event.button.y);
        const unsigned bit = event.button.button == SDL_BUTTON_LEFT     ? 1
                             : event.button.button == SDL_BUTTON_RIGHT  ? 2
                             : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                        : 0;
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        host_.buttons(host_.context, buttons_);
        break;
      }
      case SDL_WINDOWEVENT:
        WindowEvent(event.window);
        break;
      case SDL_SYSWMEVENT:
        SystemEvent(*event.syswm.msg);
        break;
      default:
        break;
    }
  }

  void WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        buttons_ = 0;  // a button let go outside the window never reports
        host_.buttons(host_.context, 0);
        break;
      case SDL_WINDOWEVENT_LEAVE:
        ShowSystemCursor(true);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        // On X11 the size comes from the window system's own news below.
        if (!onX11_) SDL_GetWindowSize(window_, &realW_, &realH_);
        fullRedraw_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        fullRedraw_ = true;
        break;
      default:
        break;
    }
  }

  void SystemEvent(const SDL_SysWMmsg& message) {
    if (onX11_ && X11SizeEvent(window_, message, realW_, realH_)) fullRedraw_ = true;
  }

  void KeyDown(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F11) {
      if (!key.repeat) ToggleFullScreen();
      return;
    }
    const KeyAction action = TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
    switch (action.kind) {
      case KeyAction::Kind::None:
        break;
      case KeyAction::Kind::Byte:
        host_.key(host_.context, action.value, 0);
        break;
      case KeyAction::Kind::Extended:
        host_.key(host_.context, 0, action.value);
        break;
      case KeyAction::Kind::AltLetter:
        // The text event that may follow decides: with the left Alt it is the
        // letter itself and is dropped; with the right Alt (AltGr on many
        // layouts) a different character means the key typed that character.
        pendingAlt_ = action.value;
        pendingRightAlt_ = !(key.keysym.mod & KMOD_LALT);
        pendingLetter_ = LetterOf(action.value);
        break;
    }
  }

  // Settles an Alt with a letter: text is the text event that came right after
  // it, or nullptr when another event (or none) came.
  void ResolveAltLetter(const char* text) {
    if (!pendingAlt_) return;
    const uint8_t scan = pendingAlt_;
    pendingAlt_ = 0;
    if (text && pendingRightAlt_) {
      const bool plainLetter = (text[0] | 0x20) == pendingLetter_ && text[1] == 0;
      if (!plainLetter) {
        host_.text(host_.context, text);
        return;
      }
    }
    host_.key(host_.context, 0, scan);
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Without a window manager nothing gives the window its old size back.
    if (full) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    ReadRealSize();
    fullRedraw_ = true;
  }

  // Window coordinates to picture pixels.
  void PointerAt(int windowX, int windowY) {
    if (pictureH_ == 0) return;
    const Layout layout = CurrentLayout();
    const SDL_Rect& pic = layout.picture;
    const int dx = windowX - pic.x, dy = windowY - pic.y;
    const bool inside = dx >= 0 && dy >= 0 && dx < pic.w && dy < pic.h;
    // Over the picture the program's own pointer shows.
    ShowSystemCursor(!inside);
    host_.pointer(host_.context, std::clamp(dx / layout.scale, 0, pictureW_ - 1),
                  std::clamp(dy / layout.scale, 0, pictureH_ - 1));
  }

  void ShowSystemCursor(bool show) {
    if (show == systemCursorShown_) return;
    systemCursorShown_ = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  TwHost host_{};
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SquareWave sound_;
  int windowedW_ = kAreaWidth, windowedH_ = kAreaHeight;  // the size to leave full screen with
  int realW_ = kAreaWidth, realH_ = kAreaHeight;
  bool onX11_ = false;

  std::vector<uint32_t> picture_;  // the last picture, for redrawing the window
  int pictureW_ = 0, pictureH_ = 0;
  uint32_t border_ = 0;
  bool fullRedraw_ = true;

  unsigned buttons_ = 0;
  bool systemCursorShown_ = true;
  uint8_t pendingAlt_ = 0;
  bool pendingRightAlt_ = false;
  char pendingLetter_ = 0;
};

}  // namespace

}  // namespace platform

struct TwWindow {
  platform::SdlWindow window;
};

namespace {

TwWindow* OpenWindow(const TwHost* host, int fullScreen, char* error, size_t errorSize) {
  auto* w = new TwWindow;
  std::string why;
  if (!w->window.Open(*host, fullScreen != 0, why)) {
    delete w;
    if (error && errorSize > 0) std::snprintf(error, errorSize, "%s", why.c_str());
    return nullptr;
  }
  return w;
}

void CloseWindow(TwWindow* w) {
  delete w;
}
void PumpWindow(TwWindow* w, int timeoutMs) {
  w->window.Pump(timeoutMs);
}
void ShowPicture(TwWindow* w, const uint32_t* rgb, int width, int height, uint32_t border,
                 const TwRect* changed, int count) {
  w->window.Show(rgb, width, height, border, changed, count);
}
void WarpPointer(TwWindow* w, int x, int y) {
  w->window.WarpPointer(x, y);
}
int SetTone(TwWindow* w, int hz) {
  return w->window.SetTone(hz) ? 1 : 0;
}
void Beep(TwWindow* w, int hz, int ms) {
  w->window.Beep(hz, ms);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TwWindowModule* TunewerkWindowModule() {
  static const TwWindowModule module = {TUNEWERK_WINDOW_MODULE_VERSION,
                                        &OpenWindow,
                                        &CloseWindow,
                                        &PumpWindow,
                                        &ShowPicture,
                                        &WarpPointer,
                                        &SetTone,
                                        &Beep};
  return &module;
}
