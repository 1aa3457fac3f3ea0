// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend on a stand-in window module: what it hands the window
// (whole and changed pictures, the close hint), what it makes of the window's
// input (the key buffer, text, the pointer), and how long it lets it wait.
#include "platform/window/window_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/glyphs.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/render.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

// The stand-in module: events the test lets arrive at the next pump, and a
// record of everything the backend asked of it.
struct FakeWindow {
  const TwHost* host = nullptr;
  // What arrives at each of the next pumps, one batch a pump.
  std::deque<std::vector<std::function<void(const TwHost&)>>> arriving;
  int idlePumps = 0;
  std::vector<int> timeouts;
  int shows = 0, wholeShows = 0;
  std::vector<TwRect> lastRects;
  platform::Picture picture;  // what the window shows
  std::vector<std::pair<int, int>> beeps, warps;
  bool refuseToOpen = false;
};

FakeWindow gFake;

TwWindow* FakeOpen(const TwHost* host, int, char* error, size_t size) {
  if (gFake.refuseToOpen) {
    std::snprintf(error, size, "no display here");
    return nullptr;
  }
  gFake.host = host;
  return reinterpret_cast<TwWindow*>(&gFake);
}

void FakeClose(TwWindow*) {}

void FakePump(TwWindow*, int timeoutMs) {
  gFake.timeouts.push_back(timeoutMs);
  if (gFake.arriving.empty()) {
    // A test that forgot to send the key its program waits for.
    if (++gFake.idlePumps > 10000) throw std::runtime_error("waited for input that never came");
    return;
  }
  gFake.idlePumps = 0;
  const auto events = std::move(gFake.arriving.front());
  gFake.arriving.pop_front();
  for (auto& event : events) event(*gFake.host);
}

void FakeShow(TwWindow*, const uint32_t* rgb, int width, int height, uint32_t,
              const TwRect* changed, int count) {
  ++gFake.shows;
  gFake.lastRects.assign(changed, changed + std::max(count, 0));
  if (count < 0) {
    ++gFake.wholeShows;
    gFake.picture =
        platform::Picture{width, height, std::vector<uint32_t>(rgb, rgb + width * height)};
    return;
  }
  for (int i = 0; i < count; ++i)
    for (int y = changed[i].y; y < changed[i].y + changed[i].h; ++y)
      for (int x = changed[i].x; x < changed[i].x + changed[i].w; ++x)
        gFake.picture.rgb[y * width + x] = rgb[y * width + x];
}

void FakeWarp(TwWindow*, int x, int y) {
  gFake.warps.emplace_back(x, y);
}
int FakeTone(TwWindow*, int) {
  return 0;  // no sound device
}
void FakeBeep(TwWindow*, int hz, int ms) {
  gFake.beeps.emplace_back(hz, ms);
}

const TwWindowModule kFakeModule = {TUNEWERK_WINDOW_MODULE_VERSION,
                                    &FakeOpen,
                                    &FakeClose,
                                    &FakePump,
                                    &FakeShow,
                                    &FakeWarp,
                                    &FakeTone,
                                    &FakeBeep};

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FreshMachine();
    gFake = FakeWindow{};
    std::string error;
    platform::Backend* backend =
        platform::StartWindowBackendWith(kFakeModule, platform::GetOptions(), error);
    ASSERT_NE(backend, nullptr) << error;
    platform::SetBackend(backend);
  }
  void TearDown() override { testsupport::FreshMachine(); }

  static void Arrive(std::function<void(const TwHost&)> event) {
    if (gFake.arriving.empty()) gFake.arriving.emplace_back();
    gFake.arriving.back().push_back(std::move(event));
  }
  // What arrives from now on comes one pump later, after a pump that brings nothing.
  static void Later() {
    gFake.arriving.emplace_back();
    gFake.arriving.emplace_back();
  }
  static void ArriveKey(uint8_t ch, uint8_t scan = 0) {
    Arrive([=](const TwHost& h) { h.key(h.context, ch, scan); });
  }
  static void ArriveClose() {
    Arrive([](const TwHost& h) { h.closeRequested(h.context); });
  }

  // Pictures are shown at most 60 times a second: the next one is let through.
  static void ShowNow() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::CurrentBackend().Present();
  }

  // Whether the shown picture has the hint bar with this text in it.
  static bool ShowsHint(const std::string& text) {
    const platform::Picture& p = gFake.picture;
    const int top = p.height - 48, textTop = top + 4;
    const int left = (p.width - static_cast<int>(text.size()) * 8) / 2;
    if (p.rgb[top * p.width] != platform::kPalette[4]) return false;
    for (size_t i = 0; i < text.size(); ++i)
      for (int line = 0; line < 16; ++line)
        for (int bit = 0; bit < 8; ++bit) {
          const bool on =
              platform::kGlyphs8x16[static_cast<uint8_t>(text[i])][line] & (0x80 >> bit);
          const uint32_t pixel = p.rgb[(textTop + line) * p.width + left + i * 8 + bit];
          if (pixel != platform::kPalette[on ? 14 : 4]) return false;
        }
    return true;
  }
  static bool ShowsAnyHint() {
    const platform::Picture& p = gFake.picture;
    return p.rgb[(p.height - 48) * p.width] == platform::kPalette[4];
  }
};

TEST_F(WindowBackendTest, FirstPictureIsWholeThenOnlyWhatChanged) {
  ASSERT_EQ(gFake.wholeShows, 1);
  EXPECT_EQ(gFake.picture.width, 640);
  EXPECT_EQ(gFake.picture.height, 400);
  platform::BiosSetCursorShape(0x2000);  // no blinking cursor
  ShowNow();
  const int shows = gFake.shows;
  platform::BiosWriteString("A", 10, 3, 0x0F);
  ShowNow();
  ASSERT_EQ(gFake.shows, shows + 1);
  ASSERT_EQ(gFake.lastRects.size(), 1u);
  const TwRect r = gFake.lastRects[0];
  EXPECT_GE(r.x, 80);
  EXPECT_LE(r.x + r.w, 88);
  EXPECT_GE(r.y, 48);
  EXPECT_LE(r.y + r.h, 64);
  EXPECT_TRUE(gFake.picture.rgb == platform::RenderPicture(true).rgb);
  // Written again alike: nothing to send at all.
  platform::BiosWriteString("A", 10, 3, 0x0F);
  ShowNow();
  EXPECT_EQ(gFake.shows, shows + 1);
}

TEST_F(WindowBackendTest, KeysBeyondFifteenAreDroppedWithABeep) {
  for (int i = 0; i < 20; ++i) ArriveKey(static_cast<uint8_t>('a' + i));
  ArriveKey(0, 72);
  EXPECT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::KeysWaiting(), 15);
  EXPECT_EQ(gFake.beeps.size(), 6u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(platform::ReadKey(), 'a' + i);
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(WindowBackendTest, TypedTextBecomesPcCharacters) {
  Arrive([](const TwHost& h) { h.text(h.context, "\xC3\xA9!\xE2\x98\x83"); });  // é ! snowman
  EXPECT_EQ(platform::ReadKey(), 0x82);
  EXPECT_EQ(platform::ReadKey(), '!');
  EXPECT_FALSE(platform::KeyPressed());  // no such character on a PC
}

TEST_F(WindowBackendTest, FlushTakesTheKeysStillInTheWindowSystemsQueue) {
  ArriveKey('a');  // typed during a play: not yet taken from the window
  platform::FlushKeys();
  EXPECT_FALSE(platform::KeyWaiting());
  ArriveKey('b');
  EXPECT_EQ(platform::ReadKey(), 'b');
}

TEST_F(WindowBackendTest, CloseWhereClosingWorksIsItsKey) {
  platform::SetCloseKey('Q');
  ArriveClose();
  EXPECT_EQ(platform::ReadKey(), 'Q');
}

TEST_F(WindowBackendTest, CloseBeforeTheMainMenuShowsTheStartHintUntilTheScreenChanges) {
  ArriveClose();
  EXPECT_FALSE(platform::KeyPressed());
  ShowNow();
  EXPECT_TRUE(ShowsHint("To close TUNEWERK, go on to the main menu and press Q."));
  platform::ClearTextScreen();
  ShowNow();
  EXPECT_FALSE(ShowsAnyHint());
}

TEST_F(WindowBackendTest, CloseAfterTheMainMenuShowsTheWorkHintUntilAKey) {
  platform::SetCloseKey('Q');
  ShowNow();  // the main menu was on the screen
  platform::SetCloseKey(std::nullopt);
  platform::InitGraph();
  ArriveClose();
  EXPECT_FALSE(platform::KeyPressed());
  ShowNow();
  EXPECT_EQ(gFake.picture.height, 480);
  EXPECT_TRUE(ShowsHint("Finish or save your work first, then close from the main menu."));
  ArriveKey('x');
  EXPECT_EQ(platform::ReadKey(), 'x');
  ShowNow();
  EXPECT_FALSE(ShowsAnyHint());
}

TEST_F(WindowBackendTest, WaitsLastUntilTheNextBlinkOrLongWhenNothingBlinks) {
  // The text cursor blinks: a wait ends by the next turn.
  ShowNow();
  gFake.timeouts.clear();
  Later();
  ArriveKey('k');
  EXPECT_EQ(platform::ReadKey(), 'k');
  ASSERT_EQ(gFake.timeouts.size(), 2u);
  EXPECT_GE(gFake.timeouts[0], 1);
  EXPECT_LE(gFake.timeouts[0], 267);

  // On the graphics screen nothing blinks: the wait is long.
  platform::InitGraph();
  ShowNow();
  gFake.timeouts.clear();
  ArriveKey('g');
  EXPECT_EQ(platform::ReadKey(), 'g');
  ASSERT_EQ(gFake.timeouts.size(), 1u);
  EXPECT_EQ(gFake.timeouts[0], 1000);
}

TEST_F(WindowBackendTest, PointerPollsSleepKeyPollsDoNot) {
  testsupport::TempFolder folder;
  platform::MutableOptions().organPort = (folder.root / "organ.bin").string();
  platform::InitGraph();
  ShowNow();
  int x, y;
  uint16_t buttons;
  gFake.timeouts.clear();
  platform::MouseRead(x, y, buttons);
  ASSERT_EQ(gFake.timeouts.size(), 1u);
  EXPECT_GE(gFake.timeouts[0], 1);
  EXPECT_LE(gFake.timeouts[0], 100);
  // Keyboard polls never wait.
  EXPECT_FALSE(platform::KeyPressed());
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(platform::KeyPressed());
  ASSERT_GE(gFake.timeouts.size(), 2u);
  for (size_t i = 1; i < gFake.timeouts.size(); ++i) EXPECT_EQ(gFake.timeouts[i], 0);
  // A play that reads the mouse between its bytes goes on at once.
  platform::OrganPortSend(7);
  platform::MouseRead(x, y, buttons);
  EXPECT_EQ(gFake.timeouts.back(), 0);
}

TEST_F(WindowBackendTest, PointerRowsInTextModeAreHalfThePictureLines) {
  Arrive([](const TwHost& h) {
    h.pointer(h.context, 100, 51);
    h.buttons(h.context, 3);
  });
  int x, y;
  uint16_t buttons;
  platform::MouseRead(x, y, buttons);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 25);
  EXPECT_EQ(buttons, 3);
  // The program moves the pointer: the window's pointer follows.
  platform::MouseSetPosition(10, 20);
  ShowNow();
  ASSERT_FALSE(gFake.warps.empty());
  EXPECT_EQ(gFake.warps.back(), std::make_pair(10, 40));
}

TEST(WindowBackendStart, ModuleOfAnotherBuildOrWithoutAWindowIsRefused) {
  testsupport::FreshMachine();
  gFake = FakeWindow{};
  TwWindowModule other = kFakeModule;
  other.version = TUNEWERK_WINDOW_MODULE_VERSION + 1;
  std::string error;
  EXPECT_EQ(platform::StartWindowBackendWith(other, platform::GetOptions(), error), nullptr);
  EXPECT_NE(error.find("another build"), std::string::npos) << error;
  gFake.refuseToOpen = true;
  EXPECT_EQ(platform::StartWindowBackendWith(kFakeModule, platform::GetOptions(), error), nullptr);
  EXPECT_EQ(error, "no display here");
}

}  // namespace
