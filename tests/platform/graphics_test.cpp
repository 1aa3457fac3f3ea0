// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library's drawing: lines as the stepping algorithm draws
// them, and every call cut to the screen whatever its coordinates.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/video.h"
#include "support/test_names.h"
#include "support/test_platform.h"

namespace {

using platform::kHeight;
using platform::kWidth;

constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FreshMachine();
    ASSERT_EQ(platform::InitGraph(), 0);
    platform::SetColor(14);
    platform::SetFillColor(1);
  }

  static uint8_t At(int x, int y) { return platform::Video().pixels[y * kWidth + x]; }
  static int CountOf(uint8_t colour) {
    const auto& p = platform::Video().pixels;
    return static_cast<int>(std::count(p.begin(), p.end(), colour));
  }
  static bool AllOf(uint8_t colour) { return CountOf(colour) == kWidth * kHeight; }
};

// The stepping algorithm, one pixel at a time, for lines of a modest length.
std::vector<uint8_t> SteppedLine(long long x1, long long y1, long long x2, long long y2) {
  std::vector<uint8_t> pixels(kWidth * kHeight, 0);
  const long long dx = std::llabs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const long long dy = -std::llabs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  long long err = dx + dy;
  for (;;) {
    if (x1 >= 0 && y1 >= 0 && x1 < kWidth && y1 < kHeight) pixels[y1 * kWidth + x1] = 14;
    if (x1 == x2 && y1 == y2) break;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  return pixels;
}

TEST_F(GraphicsTest, LinesAreThePixelsOfTheSteppingAlgorithm) {
  // Every direction and slope, on the screen and running off it on any side.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> xs(-300, kWidth + 300), ys(-300, kHeight + 300);
  for (int i = 0; i < 400; ++i) {
    const int x1 = xs(random), y1 = ys(random);
    const int x2 = i % 7 == 0 ? x1 : xs(random), y2 = i % 11 == 0 ? y1 : ys(random);
    std::fill(platform::Video().pixels.begin(), platform::Video().pixels.end(), 0);
    platform::Line(x1, y1, x2, y2);
    ASSERT_TRUE(platform::Video().pixels == SteppedLine(x1, y1, x2, y2))
        << "line " << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

struct FarLine {
  int x1, y1, x2, y2;
  int pixels;            // how many pixels of the screen it sets
  int sampleX, sampleY;  // one of them
};

class FarLineTest : public GraphicsTest, public ::testing::WithParamInterface<FarLine> {};

TEST_P(FarLineTest, SetsOnlyItsPixelsOnTheScreen) {
  const FarLine& c = GetParam();
  platform::Line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(CountOf(14), c.pixels);
  if (c.pixels > 0) {
    EXPECT_EQ(At(c.sampleX, c.sampleY), 14);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FarLineTest,
    ::testing::Values(FarLine{kMin, 240, kMax, 240, kWidth, 0, 240},       // across a row
                      FarLine{kMax, 240, kMin, 240, kWidth, 639, 240},     // the other way
                      FarLine{100, kMin, 100, kMax, kHeight, 100, 0},      // down a column
                      FarLine{kMin, kMin, kMax, kMax, kHeight, 100, 100},  // the diagonal
                      FarLine{kMax, kMax, kMin, kMin, kHeight, 479, 479},
                      FarLine{kMin, kMax, kMax, kMin, 0, 0, 0},  // passes far from the screen
                      FarLine{kMax, kMax, kMax, kMax, 0, 0, 0},  // one point, off the screen
                      FarLine{-10, 5, 5, 5, 6, 5, 5}),
    testsupport::CaseName());

TEST_F(GraphicsTest, RectangleOverTheWholeRangeDrawsNothingOnTheScreen) {
  platform::Rectangle(kMin, kMin, kMax, kMax);
  EXPECT_EQ(CountOf(14), 0);
  platform::Rectangle(-5, -5, 10, 10);  // two sides on the screen
  EXPECT_EQ(CountOf(14), 11 + 10);
  EXPECT_EQ(At(10, 0), 14);
  EXPECT_EQ(At(0, 10), 14);
}

TEST_F(GraphicsTest, FarPolygonFillsTheScreenItCovers) {
  platform::FillPoly({{kMin, kMin}, {kMax, kMin}, {0, kMax}});
  EXPECT_TRUE(AllOf(1));
}

TEST_F(GraphicsTest, SmallTriangleIsFilledAndOutlined) {
  platform::FillPoly({{10, 10}, {20, 10}, {15, 20}});
  EXPECT_EQ(At(15, 13), 1);   // inside
  EXPECT_EQ(At(10, 10), 14);  // a corner, in the outline's colour
  EXPECT_EQ(At(15, 20), 14);
  EXPECT_EQ(At(9, 10), 0);
  EXPECT_EQ(At(15, 21), 0);
}

TEST_F(GraphicsTest, PolygonOffTheScreenDrawsNothing) {
  platform::FillPoly({{kMax - 10, 0}, {kMax, 0}, {kMax, 400}});
  platform::FillPoly({{0, kMin}, {100, kMin}, {50, kMin + 10}});
  EXPECT_EQ(CountOf(0), kWidth * kHeight);
}

struct FarEllipse {
  int x, y, rx, ry;
  int filled;  // pixels in the fill colour
};

class FarEllipseTest : public GraphicsTest, public ::testing::WithParamInterface<FarEllipse> {};

TEST_P(FarEllipseTest, FillsJustWhatItCoversOfTheScreen) {
  const FarEllipse& c = GetParam();
  platform::FillEllipse(c.x, c.y, c.rx, c.ry);
  EXPECT_EQ(CountOf(1), c.filled);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FarEllipseTest,
    ::testing::Values(FarEllipse{320, 240, kMax, kMax, kWidth* kHeight},  // around the screen
                      FarEllipse{kMax, kMax, 5, 5, 0},                    // far away
                      FarEllipse{kMin, kMin, kMax, kMax, 0},  // reaches just short of it
                      FarEllipse{320, 240, -1, 5, 0}),
    testsupport::CaseName());  // no radius, nothing drawn

TEST_F(GraphicsTest, SmallEllipseIsFilledAndOutlined) {
  platform::FillEllipse(50, 50, 6, 4);
  EXPECT_EQ(At(50, 50), 1);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{56, 50}, {44, 50}, {50, 46}, {50, 54}})
    EXPECT_EQ(At(x, y), 14) << x << "," << y;
  EXPECT_EQ(At(57, 50), 0);
  EXPECT_EQ(At(50, 55), 0);
}

TEST_F(GraphicsTest, ImageOfTheWholeRangeIsTheScreen) {
  platform::Video().pixels[123 * kWidth + 456] = 9;
  const platform::Image image = platform::GetImage(kMin, kMin, kMax, kMax);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  ASSERT_EQ(image.pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(image.pixels[123 * kWidth + 456], 9);
}

TEST_F(GraphicsTest, ImagePartlyOffTheScreenKeepsItsSizeAndGoesBackInPlace) {
  // The editor saves the pixels under its cursor wherever the pointer is.
  platform::FillEllipse(2, 2, 3, 3);
  const std::vector<uint8_t> before = platform::Video().pixels;
  const platform::Image saved = platform::GetImage(-6, -4, 6, 4);
  ASSERT_EQ(saved.width, 13);
  ASSERT_EQ(saved.height, 9);
  EXPECT_EQ(saved.pixels[0], 0);               // off the screen
  EXPECT_EQ(saved.pixels[4 * 13 + 6 + 2], 1);  // pixel 2, 0
  platform::FillPoly({{0, 0}, {20, 0}, {0, 20}});
  platform::PutImage(-6, -4, saved, platform::PutMode::Copy);
  // Only the captured part came back.
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 6; ++x) EXPECT_EQ(At(x, y), before[y * kWidth + x]) << x << "," << y;
  EXPECT_EQ(At(7, 0), 14);
}

TEST_F(GraphicsTest, ImageWithTooFewPixelsIsNotDrawn) {
  platform::Image image{10, 10, std::vector<uint8_t>(50, 7)};
  platform::PutImage(0, 0, image, platform::PutMode::Copy);
  image = platform::Image{-3, 4, {}};
  platform::PutImage(0, 0, image, platform::PutMode::Or);
  image = platform::Image{kMax, kMax, std::vector<uint8_t>(4, 7)};
  platform::PutImage(0, 0, image, platform::PutMode::Copy);
  EXPECT_EQ(CountOf(0), kWidth * kHeight);
}

TEST_F(GraphicsTest, ImagesArePutInCopyAndOrMode) {
  const platform::Image image{2, 1, {0x3, 0x8}};
  platform::Video().pixels[0] = 0x4;
  platform::Video().pixels[1] = 0x4;
  platform::PutImage(0, 0, image, platform::PutMode::Or);
  EXPECT_EQ(At(0, 0), 0x7);
  EXPECT_EQ(At(1, 0), 0xC);
  platform::PutImage(0, 0, image, platform::PutMode::Copy);
  EXPECT_EQ(At(0, 0), 0x3);
  EXPECT_EQ(At(1, 0), 0x8);
  // Far off in every direction: nothing.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{kMax, 0}, {kMin, 0}, {0, kMax}, {0, kMin}})
    platform::PutImage(x, y, image, platform::PutMode::Copy);
  EXPECT_EQ(CountOf(0), kWidth * kHeight - 2);
}

TEST_F(GraphicsTest, PixelTextIsCutAtTheEdgesAndStillListed) {
  platform::OutTextXY(kMax - 4, 0, "far right");
  platform::OutTextXY(kMin, 0, "far left");
  platform::OutTextXY(0, kMin, "far up");
  EXPECT_EQ(CountOf(14), 0);
  platform::OutTextXY(-12, 0, "AB");  // A falls off the screen, the right half of B shows
  EXPECT_GT(CountOf(14), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < kWidth; ++x) EXPECT_NE(At(x, y), 14) << x << "," << y;
  EXPECT_EQ(platform::Video().pixelTexts.size(), 4u);
  EXPECT_EQ(platform::Video().pixelTexts[0].text, "far right");
}

}  // namespace
