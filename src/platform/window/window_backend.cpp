// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend: the display model shown through the window module,
// which is loaded only now that a window is wanted. Pictures are made only
// when something changed or a blink phase turns, and only what changed is
// handed on; waiting sleeps until input arrives or the next turn is due.
#include "platform/window/window_backend.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/backends.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/module_loader.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/render.h"
#include "platform/video.h"
#include "platform/window/window_module.h"

namespace platform {

namespace {

constexpr long long kFrameMs = 16;    // at most 60 pictures a second
constexpr long long kBlinkMs = 267;   // blinking text: about two on-off turns a second
constexpr long long kHintMs = 4000;   // how long the close hint shows at most
constexpr int kLongestWaitMs = 1000;  // a wait with nothing due still looks up once a second
constexpr int kPointerWaitMs = 100;   // an idle pointer poll sleeps at most this long
constexpr int kFullBufferHz = 1000;   // the beep of a full keyboard buffer
constexpr int kFullBufferMs = 40;

// Closing is refused until the main menu, which alone can end the program
// without losing anything. Before the main menu was reached there is no work yet.
constexpr std::string_view kHintAtStart = "To close TUNEWERK, go on to the main menu and press Q.";
constexpr std::string_view kHintWithWork =
    "Finish or save your work first, then close from the main menu.";

long long SteadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
long long SteadyMs() {
  return SteadyUs() / 1000;
}

// The mouse driver counts 8 virtual pixels to a character row in text mode:
// half the picture's 16 lines.
int PictureLinesPerMouseY() {
  return Video().mode == kGraphicsMode ? 1 : 2;
}

// Whether the text page shows anything that blinks: the cursor or a cell with
// bit 7 set.
bool TextBlinks() {
  const VideoState& video = Video();
  if (video.mode == kGraphicsMode) return false;
  if (!(video.cursorShape & 0x2000)) return true;
  for (const Cell& cell : video.pages[video.activePage & 1].cells)
    if (cell.attr & 0x80) return true;
  return false;
}

// The hint as a bar near the bottom of the picture (not in the display model).
void DrawHint(Picture& picture, std::string_view text) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), kColumns));
  const int barHeight = 24;
  const int top = picture.height - barHeight - 24;
  const int left = (picture.width - length * 8) / 2;
  for (int y = top; y < top + barHeight; ++y)
    std::fill_n(&picture.rgb[static_cast<size_t>(y) * picture.width], picture.width, kPalette[4]);
  const int textTop = top + (barHeight - 16) / 2;
  for (int i = 0; i < length; ++i) {
    const uint8_t ch = static_cast<uint8_t>(text[i]);
    for (int line = 0; line < 16; ++line) {
      const uint8_t bits = kGlyphs8x16[ch][line];
      for (int bit = 0; bit < 8; ++bit)
        if (bits & (0x80 >> bit))
          picture.rgb[static_cast<size_t>(textTop + line) * picture.width + left + i * 8 + bit] =
              kPalette[14];
    }
  }
}

class WindowBackend : public Backend {
 public:
  ~WindowBackend() override { Close(); }

  bool Open(const TwWindowModule& module, const Options& options, std::string& error) {
    if (module.version != TUNEWERK_WINDOW_MODULE_VERSION) {
      error = std::string(TUNEWERK_WINDOW_MODULE_FILE) +
              " belongs to another build of the program; build both again";
      return false;
    }
    module_ = &module;
    host_ = TwHost{this, &OnKey, &OnText, &OnPointer, &OnButtons, &OnCloseRequested};
    char why[512] = "";
    window_ = module_->open(&host_, options.fullScreen ? 1 : 0, why, sizeof why);
    if (!window_) {
      error = why;
      return false;
    }
    reportedX_ = Mouse().x;
    reportedY_ = Mouse().y;
    Present();
    return true;
  }

  void WaitForInput() override {
    while (!KeyWaiting()) {
      Present();
      Pump(UntilDue(kLongestWaitMs));
    }
  }

  // The keyboard polls of playing and printing: their work between polls must
  // not wait, so only what has arrived is taken.
  void Poll() override {
    Present();
    // A loop that reads the mouse and then the keyboard asks twice in a row;
    // what arrives within a millisecond is taken at the next ask.
    if (SteadyUs() - lastPumpUs_ >= 1000) Pump(0);
  }

  void PollPointer() override {
    Present();
    // A play that reads the mouse goes on at its own pace.
    const long long sent = OrganPortBytesSent();
    const bool playing = sent != portBytesAtPoll_;
    portBytesAtPoll_ = sent;
    Pump(playing ? 0 : UntilDue(kPointerWaitMs));
  }

  void TakeArrivedInput() override { Pump(0); }

  void Delay(int milliseconds) override {
    const long long end = SteadyMs() + std::max(milliseconds, 0);
    for (long long now = SteadyMs(); now < end; now = SteadyMs()) {
      Present();
      Pump(static_cast<int>(std::min<long long>(end - now, UntilDue(kLongestWaitMs))));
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

  bool SetTone(int hz) override { return window_ && module_->setTone(window_, hz) != 0; }

  void Present() override {
    if (!window_) return;
    FollowProgramPointer();
    const long long now = SteadyMs();
    const VideoState& video = Video();
    // The hint answers one close request on one screen: the next screen, a
    // key, or the main menu (where closing works) takes it away.
    if (CloseKey()) {
      mainMenuSeen_ = true;
      hintUntil_ = 0;
    }
    if (video.screens != hintScreens_) hintUntil_ = 0;
    const bool hint = now < hintUntil_;
    blinks_ = TextBlinks();
    const bool blinkOn = !blinks_ || (now / kBlinkMs) % 2 == 0;
    const bool changed = shown_.rgb.empty() || video.changes != drawnChanges_ ||
                         blinkOn != drawnBlink_ || hint != drawnHint_ ||
                         video.border != drawnBorder_;
    framePending_ = false;
    if (!changed) return;
    if (now - lastPresent_ < kFrameMs) {
      framePending_ = true;
      return;
    }
    lastPresent_ = now;
    drawnChanges_ = video.changes;
    drawnBlink_ = blinkOn;
    drawnHint_ = hint;
    const bool borderChanged = video.border != drawnBorder_ || shown_.rgb.empty();
    drawnBorder_ = video.border;

    RenderPictureInto(next_, blinkOn);
    if (hint) DrawHint(next_, mainMenuSeen_ ? kHintWithWork : kHintAtStart);
    const uint32_t border = kPalette[video.border & 0x0F];
    if (borderChanged || next_.width != shown_.width || next_.height != shown_.height) {
      module_->show(window_, next_.rgb.data(), next_.width, next_.height, border, nullptr, -1);
    } else {
      const std::vector<PictureRect> rects = ChangedRects(shown_, next_);
      if (!rects.empty()) {
        changed_.clear();
        for (const PictureRect& r : rects) changed_.push_back(TwRect{r.x, r.y, r.w, r.h});
        module_->show(window_, next_.rgb.data(), next_.width, next_.height, border, changed_.data(),
                      static_cast<int>(changed_.size()));
      }
    }
    std::swap(shown_, next_);
  }

  void Shutdown(int) override { Close(); }

 private:
  void Close() {
    if (window_) module_->close(window_);
    window_ = nullptr;
  }

  void Pump(int timeoutMs) {
    if (window_) module_->pump(window_, timeoutMs);
    lastPumpUs_ = SteadyUs();
    if (endRequested_) Exit(0);
  }

  // How long a wait may last, at most limitMs: until the next blink turn, the
  // end of the hint or a picture held back by the frame rate.
  int UntilDue(int limitMs) const {
    const long long now = SteadyMs();
    long long due = now + limitMs;
    if (blinks_) due = std::min(due, (now / kBlinkMs + 1) * kBlinkMs);
    if (hintUntil_ > now) due = std::min(due, hintUntil_);
    if (framePending_) due = std::min(due, lastPresent_ + kFrameMs);
    return static_cast<int>(std::clamp<long long>(due - now, 1, limitMs));
  }

  // When the program sets the pointer (or narrows its range), the system's
  // pointer goes there too, so that moving the mouse goes on from there.
  void FollowProgramPointer() {
    const MouseState& mouse = Mouse();
    if (mouse.x == reportedX_ && mouse.y == reportedY_) return;
    reportedX_ = mouse.x;
    reportedY_ = mouse.y;
    module_->warpPointer(window_, mouse.x, mouse.y * PictureLinesPerMouseY());
  }

  void Key(uint8_t ch, uint8_t scan) {
    hintUntil_ = 0;
    if (!BufferKey(ch, scan)) module_->beep(window_, kFullBufferHz, kFullBufferMs);
  }

  static WindowBackend& Of(void* context) { return *static_cast<WindowBackend*>(context); }

  static void OnKey(void* context, uint8_t ch, uint8_t scan) { Of(context).Key(ch, scan); }

  static void OnText(void* context, const char* utf8) {
    std::u32string codePoints;
    CodePointsOf(utf8, codePoints);
    for (char32_t c : codePoints) {
      const int ch = Cp437Of(c);
      if (ch > 0) Of(context).Key(static_cast<uint8_t>(ch), 0);
    }
  }

  static void OnPointer(void* context, int x, int y) {
    WindowBackend& self = Of(context);
    MouseMoved(x, y / PictureLinesPerMouseY());
    self.reportedX_ = Mouse().x;
    self.reportedY_ = Mouse().y;
  }

  static void OnButtons(void*, unsigned buttons) { MouseButtons(static_cast<uint16_t>(buttons)); }

  static void OnCloseRequested(void* context) {
    WindowBackend& self = Of(context);
    if (CloseEndsProgram()) {
      self.endRequested_ = true;  // ended once the pump has returned
      return;
    }
    if (auto key = CloseKey()) {
      PushKey(*key);  // never dropped: the close must not be lost to a full buffer
      return;
    }
    self.hintUntil_ = SteadyMs() + kHintMs;
    self.hintScreens_ = Video().screens;
  }

  const TwWindowModule* module_ = nullptr;
  TwWindow* window_ = nullptr;
  TwHost host_{};

  Picture shown_, next_;  // what the window shows, and the picture being made
  std::vector<TwRect> changed_;
  long long lastPresent_ = 0;
  bool framePending_ = false;
  uint64_t drawnChanges_ = 0;
  bool drawnBlink_ = true;
  bool drawnHint_ = false;
  bool endRequested_ = false;
  uint8_t drawnBorder_ = 0;
  bool blinks_ = false;

  long long hintUntil_ = 0;
  uint64_t hintScreens_ = 0;
  bool mainMenuSeen_ = false;

  int reportedX_ = 0, reportedY_ = 0;
  long long portBytesAtPoll_ = 0;
  long long lastPumpUs_ = 0;
};

}  // namespace

Backend* StartWindowBackend(const Options& options, std::string& error) {
  void* entry = OpenModuleEntry(TUNEWERK_WINDOW_MODULE_FILE, TUNEWERK_WINDOW_MODULE_ENTRY, error);
  if (!entry) return nullptr;
  const TwWindowModule* module = reinterpret_cast<TwWindowModuleEntry>(entry)();
  if (!module) {
    error = std::string(TUNEWERK_WINDOW_MODULE_FILE) + " gave no window";
    return nullptr;
  }
  return StartWindowBackendWith(*module, options, error);
}

Backend* StartWindowBackendWith(const TwWindowModule& module, const Options& options,
                                std::string& error) {
  auto* backend = new WindowBackend;
  if (!backend->Open(module, options, error)) {
    delete backend;
    return nullptr;
  }
  return backend;
}

}  // namespace platform
