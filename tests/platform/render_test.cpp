// SPDX-License-Identifier: GPL-2.0-or-later
// The picture made from the display model, and PNG files of it.
#include "platform/render.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using platform::kPalette;

constexpr uint8_t kFullBlock = 219;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetVideo();
    platform::ResetMouse();
  }
  void TearDown() override {
    platform::ResetVideo();
    platform::ResetMouse();
  }

  static platform::Cell& TextCell(int page, int column, int row) {
    return platform::Video().pages[page].cells[row * platform::kColumns + column];
  }
  static uint32_t At(const platform::Picture& picture, int x, int y) {
    return picture.rgb[y * picture.width + x];
  }
  static void FillGraphics(uint8_t colour) {
    platform::Video().mode = platform::kGraphicsMode;
    std::fill(platform::Video().pixels.begin(), platform::Video().pixels.end(), colour);
  }
};

struct CellCase {
  uint8_t attr;
  bool blinkOn;
  uint32_t foreground;  // what the glyph's pixels show
  uint32_t background;
};

class TextCellTest : public RenderTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TextCellTest, ShowsForegroundAndBackgroundOfTheAttribute) {
  const CellCase& c = GetParam();
  platform::Video().cursorShape = 0x2000;
  TextCell(0, 3, 2) = {kFullBlock, c.attr};
  TextCell(0, 4, 2) = {' ', c.attr};
  const platform::Picture picture = platform::RenderPicture(c.blinkOn);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(At(picture, 3 * 8 + 4, 2 * 16 + 8), c.foreground);
  EXPECT_EQ(At(picture, 4 * 8 + 4, 2 * 16 + 8), c.background);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, TextCellTest,
    ::testing::Values(CellCase{0x1E, true, kPalette[14], kPalette[1]},   // yellow on blue
                      CellCase{0x1E, false, kPalette[14], kPalette[1]},  // no blink bit: steady
                      CellCase{0x70, true, kPalette[0], kPalette[7]},    // black on grey
                      CellCase{0x82, true, kPalette[2], kPalette[0]},    // blinking, on phase
                      CellCase{0x82, false, kPalette[0], kPalette[0]},   // off phase: no glyph
                      CellCase{0xF4, false, kPalette[7], kPalette[7]},   // bit 7 is not bright
                      CellCase{0xF4, true, kPalette[4], kPalette[7]}),
    testsupport::CaseName());

TEST_F(RenderTest, ShowsTheActivePage) {
  platform::Video().cursorShape = 0x2000;
  TextCell(0, 0, 0) = {kFullBlock, 0x0C};
  TextCell(1, 0, 0) = {kFullBlock, 0x0A};
  platform::Video().activePage = 1;
  EXPECT_EQ(At(platform::RenderPicture(true), 4, 8), kPalette[10]);
  platform::Video().activePage = 0;
  EXPECT_EQ(At(platform::RenderPicture(true), 4, 8), kPalette[12]);
}

struct CursorCase {
  uint16_t shape;
  int firstLine;  // -1: no cursor
  int lastLine;
};

class CursorTest : public RenderTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, DrawsTheShapeAtTheCursorCellInTheOnPhase) {
  const CursorCase& c = GetParam();
  platform::Video().cursorShape = c.shape;
  platform::TextPage& page = platform::Video().pages[0];
  page.cursorColumn = 10;
  page.cursorRow = 5;
  TextCell(0, 10, 5) = {' ', 0x1E};
  const platform::Picture on = platform::RenderPicture(true);
  const platform::Picture off = platform::RenderPicture(false);
  for (int line = 0; line < 16; ++line) {
    const bool cursor = c.firstLine >= 0 && line >= c.firstLine && line <= c.lastLine;
    EXPECT_EQ(At(on, 10 * 8 + 3, 5 * 16 + line), cursor ? kPalette[14] : kPalette[1])
        << "line " << line;
    EXPECT_EQ(At(off, 10 * 8 + 3, 5 * 16 + line), kPalette[1]) << "line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorTest,
                         ::testing::Values(CursorCase{0x0607, 13, 14},  // two lines at the bottom
                                           CursorCase{0x01FB, 1, 15},   // a tall block
                                           CursorCase{0x2000, -1, -1}),
                         testsupport::CaseName());  // hidden

TEST_F(RenderTest, GraphicsPixelsGoThroughThePalette) {
  FillGraphics(0);
  platform::Video().pixels[123 * platform::kWidth + 456] = 9;
  platform::Video().pixels[479 * platform::kWidth + 639] = 6;
  const platform::Picture picture = platform::RenderPicture(true);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_EQ(At(picture, 456, 123), 0x5555FFu);
  EXPECT_EQ(At(picture, 639, 479), 0xAA5500u);
  EXPECT_EQ(At(picture, 455, 123), 0x000000u);
}

TEST_F(RenderTest, PointerIsDrawnOnlyWhileTheDriverShowsIt) {
  FillGraphics(1);
  platform::Mouse().x = 100;
  platform::Mouse().y = 200;
  // Hot spot at the tip: black outline there, white inside below it.
  const int tipX = 100, tipY = 200, insideX = 102, insideY = 205;

  platform::Mouse().shown = -1;
  platform::Picture hidden = platform::RenderPicture(true);
  EXPECT_EQ(At(hidden, tipX, tipY), kPalette[1]);
  EXPECT_EQ(At(hidden, insideX, insideY), kPalette[1]);

  platform::Mouse().shown = 0;
  platform::Picture shown = platform::RenderPicture(true);
  EXPECT_EQ(At(shown, tipX, tipY), kPalette[0]);
  EXPECT_EQ(At(shown, insideX, insideY), kPalette[15]);
  EXPECT_EQ(At(shown, tipX - 1, tipY), kPalette[1]);  // nothing left of the tip
  EXPECT_EQ(platform::Video().pixels[tipY * platform::kWidth + tipX], 1);  // model untouched
}

TEST_F(RenderTest, TextModePointerRowsAreHalfThePictureLines) {
  // The driver gives 8 virtual pixels to a character row in text mode.
  platform::Video().cursorShape = 0x2000;
  platform::Mouse().shown = 0;
  platform::Mouse().x = 80;
  platform::Mouse().y = 100;
  const platform::Picture picture = platform::RenderPicture(true);
  EXPECT_EQ(At(picture, 80, 200), kPalette[0]);
  EXPECT_EQ(At(picture, 82, 205), kPalette[15]);
  EXPECT_EQ(At(picture, 82, 105), kPalette[0]);  // nothing at the undoubled row
}

TEST_F(RenderTest, PointerAtTheEdgeIsClipped) {
  FillGraphics(1);
  platform::Mouse().shown = 0;
  platform::Mouse().x = 639;
  platform::Mouse().y = 479;
  const platform::Picture picture = platform::RenderPicture(true);
  EXPECT_EQ(At(picture, 639, 479), kPalette[0]);
}

// --- PNG files ---

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

// The rows a PNG file's one IDAT chunk holds, inflated: the zlib stream
// checked whole (its header, the deflate data and the Adler-32 of the rows).
std::vector<uint8_t> InflatedRows(const std::vector<uint8_t>& d, size_t rowsSize) {
  std::vector<uint8_t> rows(rowsSize + 1);
  if (d.size() < 45 || std::string(d.begin() + 37, d.begin() + 41) != "IDAT") return {};
  uLongf size = rows.size();
  if (uncompress(rows.data(), &size, &d[41], Be32(d, 33)) != Z_OK) return {};
  rows.resize(size);
  return rows;
}

TEST(WritePngTest, OnePixelFileHasKnownChecksums) {
  testsupport::TempFolder folder;
  const auto path = folder.root / "one.png";
  ASSERT_TRUE(platform::WritePng(path.string(), {1, 1, {0x123456}}));
  const std::vector<uint8_t> d = ReadBytes(path);
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(d.size(), 8u + 25 + 12);
  EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 8), signature);
  EXPECT_EQ(Be32(d, 8), 13u);
  EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 16), "IHDR");
  EXPECT_EQ(Be32(d, 16), 1u);           // width
  EXPECT_EQ(Be32(d, 20), 1u);           // height
  EXPECT_EQ(d[24], 8);                  // bits per sample
  EXPECT_EQ(d[25], 2);                  // RGB
  EXPECT_EQ(Be32(d, 29), 0x907753DEu);  // CRC of the header chunk
  // IDAT: the zlib stream of the one row, filter 0 and RGB; its CRC over type and data.
  EXPECT_EQ(InflatedRows(d, 4), (std::vector<uint8_t>{0x00, 0x12, 0x34, 0x56}));
  const size_t idatSize = Be32(d, 33);
  EXPECT_EQ(Be32(d, 41 + idatSize), crc32(0, &d[37], 4 + idatSize));
  const std::vector<uint8_t> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(std::vector<uint8_t>(d.end() - 12, d.end()), end);
  EXPECT_EQ(d.size(), 8u + 25 + 12 + idatSize + 12);  // nothing but the three chunks
}

TEST(WritePngTest, FullScreenIsDeflatedToAFewKilobytes) {
  platform::Picture picture{640, 480, std::vector<uint32_t>(640 * 480)};
  for (size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = kPalette[i * 7 % 16];
  testsupport::TempFolder folder;
  const auto path = folder.root / "screen.png";
  ASSERT_TRUE(platform::WritePng(path.string(), picture));
  const std::vector<uint8_t> d = ReadBytes(path);
  ASSERT_GT(d.size(), 45u);
  EXPECT_EQ(Be32(d, 16), 640u);
  EXPECT_EQ(Be32(d, 20), 480u);
  // Stored, the rows would take 922 KB; deflated, this repeating screen a few.
  EXPECT_LT(d.size(), 32u * 1024) << "the picture is not compressed";

  // Every row: filter byte 0, then the pixels' RGB.
  const size_t rowsSize = 480u * (1 + 640 * 3);
  const std::vector<uint8_t> raw = InflatedRows(d, rowsSize);
  ASSERT_EQ(raw.size(), rowsSize);
  for (int y = 0; y < 480; ++y) {
    const size_t row = y * (1 + 640 * 3);
    ASSERT_EQ(raw[row], 0) << "row " << y;
    for (int x = 0; x < 640; ++x) {
      const uint32_t c = picture.rgb[y * 640 + x];
      ASSERT_EQ(raw[row + 1 + x * 3] << 16 | raw[row + 2 + x * 3] << 8 | raw[row + 3 + x * 3], c)
          << "pixel " << x << ", " << y;
    }
  }
}

TEST(WritePngTest, FailsWhenTheFileCannotBeWritten) {
  testsupport::TempFolder folder;
  const auto path = folder.root / "no such folder" / "x.png";
  EXPECT_FALSE(platform::WritePng(path.string(), {1, 1, {0}}));
  EXPECT_FALSE(
      platform::WritePng((folder.root / "bad.png").string(), {2, 2, {0}}));  // too few pixels
}

}  // namespace

// --- Where two pictures differ ---

namespace {

platform::Picture Blank(int width = 640, int height = 400) {
  return platform::Picture{width, height, std::vector<uint32_t>(width * height, 0)};
}

void Set(platform::Picture& picture, int x, int y) {
  picture.rgb[y * picture.width + x] = 0xFFFFFF;
}

bool Same(const platform::PictureRect& a, const platform::PictureRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(ChangedRects, NoneWhenThePicturesAreAlike) {
  EXPECT_TRUE(platform::ChangedRects(Blank(), Blank()).empty());
}

TEST(ChangedRects, RunsOfChangedRowsAsWideAsTheirChanges) {
  platform::Picture after = Blank();
  Set(after, 0, 0);     // a corner alone
  Set(after, 100, 10);  // rows 10 to 12, from 90 to 120
  Set(after, 90, 11);
  Set(after, 120, 12);
  Set(after, 639, 399);  // the other corner
  const auto rects = platform::ChangedRects(Blank(), after);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_TRUE(Same(rects[0], {0, 0, 1, 1}));
  EXPECT_TRUE(Same(rects[1], {90, 10, 31, 3}));
  EXPECT_TRUE(Same(rects[2], {639, 399, 1, 1}));
}

TEST(ChangedRects, AllOfItWhenTheSizeChanged) {
  const auto rects = platform::ChangedRects(Blank(640, 400), Blank(640, 480));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(Same(rects[0], {0, 0, 640, 480}));
}

TEST(ChangedRects, TextCursorBlinkIsItsCellAlone) {
  platform::ResetVideo();
  platform::ResetMouse();
  platform::Video().pages[0].cursorColumn = 40;
  platform::Video().pages[0].cursorRow = 12;
  const auto rects =
      platform::ChangedRects(platform::RenderPicture(true), platform::RenderPicture(false));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(Same(rects[0], {40 * 8, 12 * 16 + 13, 8, 2}));  // the two lines of 0607h
}

}  // namespace
