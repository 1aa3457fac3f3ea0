// The real window on SDL2: shows the display model scaled by whole multiples
// inside a frame in the border colour, turns keys, text and the mouse into the
// keyboard queue and the mouse driver, and plays the speaker's tones.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/backends.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/render.h"
#include "platform/video.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_sound.h"

namespace platform {

namespace {

constexpr int kFrame = 8;  // the border around the picture, in picture pixels
constexpr int kAreaWidth = kWidth + 2 * kFrame;
constexpr int kAreaHeight = kHeight + 2 * kFrame;
constexpr Uint64 kFrameMs = 16;   // at most 60 pictures a second
constexpr Uint64 kBlinkMs = 267;  // blinking text: about two on-off turns a second
constexpr Uint64 kHintMs = 3000;
constexpr int kWaitSliceMs = 10;  // longest sleep while waiting, so blinking goes on
const char kCloseHint[] = "Finish or save your work first, then close from the main menu.";

// Calls f for each code point of UTF-8 text; malformed bytes are skipped.
template <typename F>
void ForEachCodePoint(const char* text, F f) {
  std::u32string codePoints;
  CodePointsOf(text, codePoints);
  for (char32_t c : codePoints) f(c);
}

// Where the picture lies in the window's drawable area.
struct Layout {
  double scale = 1;
  SDL_Rect picture{};
  SDL_Rect frame{};
};

class WindowBackend : public Backend {
 public:
  ~WindowBackend() override { Close(); }

  bool Open(const Options& options, std::string& error) {
    // Ctrl+C in the terminal ends the program as it always does, instead of
    // arriving as a request to close the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    ChooseRealDisplays();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      SDL_Quit();
      return false;
    }
    sdlStarted_ = true;
    const int scale = StartScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowedW_ = kAreaWidth * scale;
    windowedH_ = kAreaHeight * scale;
    window_ = SDL_CreateWindow("TUNEWERK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowedW_, windowedH_, flags);
    if (!window_) return Fail(error);
    SDL_SetWindowMinimumSize(window_, kAreaWidth / 2, kAreaHeight / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return Fail(error);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (!texture_) return Fail(error);
    SDL_StartTextInput();
    sound_.Open();  // without a sound device the tones are silent
    reportedX_ = Mouse().x;
    reportedY_ = Mouse().y;
    forceRedraw_ = true;
    Present();
    return true;
  }

  void WaitForInput() override {
    while (!KeyWaiting()) {
      Present();
      Pump(kWaitSliceMs);
    }
  }

  void Poll() override {
    Pump(0);
    Present();
    SDL_Delay(1);
  }

  void Delay(int milliseconds) override {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
      Present();
      Pump(static_cast<int>(std::min<Uint64>(end - now, kWaitSliceMs)));
    }
    Present();
  }

  long long NowMs() override {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
  }

  void SetTone(int hz) override { sound_.SetTone(hz); }

  void Present() override {
    if (!renderer_) return;
    FollowProgramPointer();
    const Uint64 now = SDL_GetTicks64();
    const bool blinks = Video().mode != kGraphicsMode && TextBlinks();
    const bool blinkOn = (now / kBlinkMs) % 2 == 0;
    const bool hint = now < hintUntil_;
    const MouseState& mouse = Mouse();
    const bool changed = forceRedraw_ || Video().changes != drawnChanges_ ||
                         (blinks && blinkOn != drawnBlink_) || hint != drawnHint_ ||
                         mouse.x != drawnMouseX_ || mouse.y != drawnMouseY_ ||
                         mouse.shown != drawnShown_;
    if (!changed || now - lastPresent_ < kFrameMs) return;
    lastPresent_ = now;
    forceRedraw_ = false;
    drawnChanges_ = Video().changes;
    drawnBlink_ = blinkOn;
    drawnHint_ = hint;
    drawnMouseX_ = mouse.x;
    drawnMouseY_ = mouse.y;
    drawnShown_ = mouse.shown;

    Picture picture = RenderPicture(blinkOn);
    if (hint) DrawCloseHint(picture);
    const SDL_Rect source{0, 0, picture.width, picture.height};
    SDL_UpdateTexture(texture_, &source, picture.rgb.data(), picture.width * 4);
    layout_ = ComputeLayout();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const uint32_t border = kPalette[Video().border & 0x0F];
    SDL_SetRenderDrawColor(renderer_, border >> 16 & 0xFF, border >> 8 & 0xFF, border & 0xFF, 255);
    SDL_RenderFillRect(renderer_, &layout_.frame);
    SDL_RenderCopy(renderer_, texture_, &source, &layout_.picture);
    SDL_RenderPresent(renderer_);
  }

  void Shutdown(int) override { Close(); }

 private:
  bool Fail(std::string& error) {
    error = SDL_GetError();
    Close();
    return false;
  }

  void Close() {
    sound_.Close();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
  }

  // Whether the text page shows anything that blinks: the cursor or a cell
  // with bit 7 set.
  static bool TextBlinks() {
    const VideoState& video = Video();
    if (!(video.cursorShape & 0x2000)) return true;
    for (const Cell& cell : video.pages[video.activePage & 1].cells)
      if (cell.attr & 0x80) return true;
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
    int scale =
        std::min((bounds.w - decorations) / kAreaWidth, (bounds.h - decorations) / kAreaHeight);
    return std::max(scale, 1);
  }

  Layout ComputeLayout() const {
    const int pictureHeight = Video().mode == kGraphicsMode ? kHeight : kTextRows * 16;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Layout layout;
    const double fit = std::min(static_cast<double>(width) / kAreaWidth,
                                static_cast<double>(height) / kAreaHeight);
    // Whole multiples keep every picture pixel the same size; only a window
    // smaller than the picture shrinks it.
    layout.scale = fit >= 1 ? static_cast<int>(fit) : std::max(fit, 0.1);
    const int w = static_cast<int>(kWidth * layout.scale);
    const int h = static_cast<int>(pictureHeight * layout.scale);
    const int frame = static_cast<int>(kFrame * layout.scale);
    layout.picture = SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
    layout.frame =
        SDL_Rect{layout.picture.x - frame, layout.picture.y - frame, w + 2 * frame, h + 2 * frame};
    return layout;
  }

  // The close request refused: a bar over the picture (not in the display model).
  static void DrawCloseHint(Picture& picture) {
    const int length = static_cast<int>(sizeof kCloseHint) - 1;
    const int barHeight = 24;
    const int top = picture.height - barHeight - 24;
    const int left = (picture.width - length * 8) / 2;
    for (int y = top; y < top + barHeight; ++y)
      std::fill_n(&picture.rgb[y * picture.width], picture.width, kPalette[4]);
    const int textTop = top + (barHeight - 16) / 2;
    for (int i = 0; i < length; ++i) {
      const uint8_t ch = static_cast<uint8_t>(kCloseHint[i]);
      for (int line = 0; line < 16; ++line) {
        const uint8_t bits = kGlyphs8x16[ch][line];
        for (int bit = 0; bit < 8; ++bit)
          if (bits & (0x80 >> bit))
            picture.rgb[(textTop + line) * picture.width + left + i * 8 + bit] = kPalette[14];
      }
    }
  }

  // Takes the waiting events; waits up to waitMs for the first one.
  void Pump(int waitMs) {
    SDL_Event event;
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event);
    while (got) {
      Handle(event);
      got = SDL_PollEvent(&event);
    }
    ResolveAltLetter(nullptr);
  }

  void Handle(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) ResolveAltLetter(nullptr);
    switch (event.type) {
      case SDL_QUIT:
        if (auto key = CloseKey()) {
          PushKey(*key);
        } else {
          hintUntil_ = SDL_GetTicks64() + kHintMs;
        }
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
        ForEachCodePoint(event.text.text, [](char32_t c) {
          const int ch = Cp437Of(c);
          if (ch > 0) PushKey(static_cast<uint8_t>(ch));
        });
        break;
      case SDL_MOUSEMOTION:
        PointerAt(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        PointerAt(event.button.x, event.button.y);
        const uint16_t bit = event.button.button == SDL_BUTTON_LEFT     ? 1
                             : event.button.button == SDL_BUTTON_RIGHT  ? 2
                             : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                        : 0;
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        MouseButtons(buttons_);
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          buttons_ = 0;  // a button let go outside the window never reports
          MouseButtons(0);
        }
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) ShowSystemCursor(true);
        forceRedraw_ = true;
        break;
      default:
        break;
    }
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
        PushKey(action.value);
        break;
      case KeyAction::Kind::Extended:
        PushKey(0);
        PushKey(action.value);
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

  static char LetterOf(uint8_t scan) {
    for (char c = 'a'; c <= 'z'; ++c)
      if (LetterScanCode(c) == scan) return c;
    return 0;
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
        ForEachCodePoint(text, [](char32_t c) {
          const int ch = Cp437Of(c);
          if (ch > 0) PushKey(static_cast<uint8_t>(ch));
        });
        return;
      }
    }
    PushKey(0);
    PushKey(scan);
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Without a window manager nothing gives the window its old size back.
    if (full) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    forceRedraw_ = true;
  }

  // Window coordinates to picture pixels.
  void PointerAt(int windowX, int windowY) {
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    const double ratioX = windowW > 0 ? static_cast<double>(outputW) / windowW : 1;
    const double ratioY = windowH > 0 ? static_cast<double>(outputH) / windowH : 1;
    layout_ = ComputeLayout();
    const SDL_Rect& pic = layout_.picture;
    const double px = (windowX * ratioX - pic.x) / layout_.scale;
    const double py = (windowY * ratioY - pic.y) / layout_.scale;
    const int height = Video().mode == kGraphicsMode ? kHeight : kTextRows * 16;
    const bool inside = px >= 0 && py >= 0 && px < kWidth && py < height;
    // Over the picture the layer draws the pointer itself.
    ShowSystemCursor(!inside);
    const int y = std::clamp(static_cast<int>(py), 0, height - 1);
    MouseMoved(std::clamp(static_cast<int>(px), 0, kWidth - 1), y / PictureLinesPerMouseY());
    reportedX_ = Mouse().x;
    reportedY_ = Mouse().y;
  }

  // When the program sets the pointer (or narrows its range), the system's
  // pointer goes there too, so that moving the mouse goes on from there.
  void FollowProgramPointer() {
    const MouseState& mouse = Mouse();
    if (mouse.x == reportedX_ && mouse.y == reportedY_) return;
    reportedX_ = mouse.x;
    reportedY_ = mouse.y;
    if (SDL_GetMouseFocus() != window_) return;
    layout_ = ComputeLayout();
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    if (outputW == 0 || outputH == 0) return;
    const double x = layout_.picture.x + (mouse.x + 0.5) * layout_.scale;
    const double y = layout_.picture.y + (mouse.y + 0.5) * PictureLinesPerMouseY() * layout_.scale;
    SDL_WarpMouseInWindow(window_, static_cast<int>(x * windowW / outputW),
                          static_cast<int>(y * windowH / outputH));
  }

  // The mouse driver counts 8 virtual pixels to a character row in text mode:
  // half the picture's 16 lines.
  static int PictureLinesPerMouseY() { return Video().mode == kGraphicsMode ? 1 : 2; }

  void ShowSystemCursor(bool show) {
    if (show == systemCursorShown_) return;
    systemCursorShown_ = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SquareWave sound_;
  Layout layout_;
  int windowedW_ = kAreaWidth, windowedH_ = kAreaHeight;  // the size to leave full screen with

  bool forceRedraw_ = true;
  Uint64 lastPresent_ = 0;
  uint64_t drawnChanges_ = 0;
  bool drawnBlink_ = false;
  bool drawnHint_ = false;
  int drawnMouseX_ = -1, drawnMouseY_ = -1, drawnShown_ = -1;
  Uint64 hintUntil_ = 0;

  uint16_t buttons_ = 0;
  int reportedX_ = 0, reportedY_ = 0;
  bool systemCursorShown_ = true;

  uint8_t pendingAlt_ = 0;
  bool pendingRightAlt_ = false;
  char pendingLetter_ = 0;
};

}  // namespace

Backend* StartWindowBackend(const Options& options, std::string& error) {
  auto* backend = new WindowBackend;
  if (!backend->Open(options, error)) {
    delete backend;
    return nullptr;
  }
  return backend;
}

}  // namespace platform
