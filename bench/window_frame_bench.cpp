// SPDX-License-Identifier: GPL-2.0-or-later
// What one picture costs the window backend: the picture made from the display
// model and compared with the one shown, after a blink of the text cursor and
// after a move of the pointer on the graphics screen.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/render.h"
#include "screen/text.h"

namespace {

void BM_FrameAfterCursorBlink(benchmark::State& state) {
  platform::StartHeadlessForTest({});
  const std::string row(80, 'M');
  for (int r = 0; r < 25; ++r) screen::WriteAt(row, 0, r, 0x1E);
  platform::Picture shown = platform::RenderPicture(true), next;
  bool on = false;
  size_t rects = 0;
  for (auto _ : state) {
    platform::RenderPictureInto(next, on);
    rects += platform::ChangedRects(shown, next).size();
    std::swap(shown, next);
    on = !on;
  }
  benchmark::DoNotOptimize(rects);
}
BENCHMARK(BM_FrameAfterCursorBlink)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterPointerMove(benchmark::State& state) {
  platform::StartHeadlessForTest({});
  platform::InitGraph();
  for (int y = 0; y < 480; y += 16) platform::Line(0, y, 639, y);
  platform::MouseShow();
  platform::Picture shown = platform::RenderPicture(true), next;
  int x = 0;
  size_t rects = 0;
  for (auto _ : state) {
    platform::MouseMoved(x = (x + 7) % 600, 200);
    platform::RenderPictureInto(next, true);
    rects += platform::ChangedRects(shown, next).size();
    std::swap(shown, next);
  }
  benchmark::DoNotOptimize(rects);
}
BENCHMARK(BM_FrameAfterPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
