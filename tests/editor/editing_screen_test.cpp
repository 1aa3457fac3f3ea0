// SPDX-License-Identifier: GPL-2.0-or-later
// The editing screen pixel for pixel: the glyph images, the grid, beat and
// staff lines, shadow staves, control rows, the labels, and the glyphs of
// the work bar's set bits.
#include "editor/editing_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/editor_fixture.h"
#include "platform/mouse.h"
#include "support/test_names.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

using editortest::EditorTest;

// Notes from key-frame position `top` to `bottom` (only the ends used) and
// the controls 144 to 143 + controls.
std::vector<int> Ends(int top, int bottom, int controls) {
  std::vector<int> used = {top, bottom};
  for (int p = 144; p < 144 + controls; ++p) used.push_back(p);
  return used;
}

class EditingScreenTest : public EditorTest {
 protected:
  // The image of a glyph as it is on the screen at (x, y), 13 x 5 pixels.
  static std::vector<uint8_t> At(int x, int y) {
    return platform::GetImage(x, y, x + 12, y + 4).pixels;
  }
  // The screen at (x, y) after DrawNotes is the grid ORed with the image.
  static std::vector<uint8_t> Ored(const std::vector<uint8_t>& under,
                                   const platform::Image& image) {
    std::vector<uint8_t> result = under;
    for (size_t i = 0; i < result.size(); ++i) result[i] |= image.pixels[i];
    return result;
  }
};

TEST_F(EditingScreenTest, GlyphImagesAreDrawnCapturedAndErased) {
  StartScreen();
  const editor::Glyphs& g = editor::gGlyphs;
  for (const platform::Image* image : {&g.Cursor, &g.Natural, &g.Flat, &g.Sharp}) {
    EXPECT_EQ(image->width, 13);
    EXPECT_EQ(image->height, 5);
  }
  auto px = [](const platform::Image& image, int x, int y) { return image.pixels[y * 13 + x]; };
  // Cursor: a filled yellow ellipse around (6, 2), 4 x 2.
  EXPECT_EQ(px(g.Cursor, 6, 2), 14);
  EXPECT_EQ(px(g.Cursor, 2, 2), 14);
  EXPECT_EQ(px(g.Cursor, 6, 0), 14);
  EXPECT_EQ(px(g.Cursor, 0, 2), 0);
  EXPECT_EQ(px(g.Cursor, 1, 0), 0);
  // Natural: a white outline from (2, 0) to (10, 4), hollow.
  for (int x = 2; x <= 10; ++x) {
    EXPECT_EQ(px(g.Natural, x, 0), 15);
    EXPECT_EQ(px(g.Natural, x, 4), 15);
  }
  EXPECT_EQ(px(g.Natural, 2, 2), 15);
  EXPECT_EQ(px(g.Natural, 6, 2), 0);
  EXPECT_EQ(px(g.Natural, 1, 2), 0);
  // Flat points down, sharp points up.
  EXPECT_EQ(px(g.Flat, 2, 0), 11);
  EXPECT_EQ(px(g.Flat, 10, 0), 11);
  EXPECT_EQ(px(g.Flat, 6, 4), 11);
  EXPECT_EQ(px(g.Flat, 2, 4), 0);
  EXPECT_EQ(px(g.Sharp, 2, 4), 13);
  EXPECT_EQ(px(g.Sharp, 6, 0), 13);
  EXPECT_EQ(px(g.Sharp, 2, 0), 0);
  // Nothing of them is left on the screen.
  for (uint8_t pixel : platform::GetImage(0, 0, 39, 15).pixels) ASSERT_EQ(pixel, 0);
}

struct BeatCase {
  uint8_t barDivisions;
  std::vector<int> beatXs;
};

class BeatLinesTest : public EditingScreenTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(BeatLinesTest, BeatLinesOverTheColumnLines) {
  StartScreen();
  tune::gTuneHeader.BarDivisions = GetParam().barDivisions;
  editor::DrawEditingScreen();
  const int bottom = editor::GridBottom();
  const auto& beats = GetParam().beatXs;
  for (int k = 0; k <= 48; ++k) {
    const int x = 36 + 12 * k;
    const bool beat = std::find(beats.begin(), beats.end(), x) != beats.end();
    EXPECT_EQ(Pixel(x, 17), beat ? 13 : 2) << "x " << x;
    EXPECT_EQ(Pixel(x, bottom - 1), beat ? 13 : 2) << "x " << x;
    EXPECT_EQ(Pixel(x, bottom + 1), 0) << "x " << x;
    EXPECT_EQ(Pixel(x + 1, 17), 0) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(BarDivisions, BeatLinesTest,
                         ::testing::Values(BeatCase{1, {36, 228, 420, 612}},
                                           BeatCase{2, {36, 324, 612}},
                                           BeatCase{3, {36, 180, 324, 468, 612}}),
                         testsupport::CaseName());

TEST_F(EditingScreenTest, ThirtyStepsAndTenControls) {
  UseOrgan(Ends(0, 49, 10));
  ASSERT_EQ(config::gDerived.StaffStepCount, 30);
  ASSERT_EQ(config::gDerived.StepHeight, 10);
  StartScreen();
  editor::DrawEditingScreen();
  EXPECT_EQ(editor::GridBottom(), 416);
  EXPECT_EQ(Pixel(48, 415), 2);
  EXPECT_EQ(Pixel(40, 416), 6);  // the last control row is the grid's bottom
  EXPECT_EQ(Pixel(48, 417), 0);
  // Control 1: its number at (16, 323), its brown line from x = 32 at y = 326;
  // control 2 has its number at x = 0 and its line from x = 16.
  const auto& texts = platform::Video().pixelTexts;
  auto has = [&texts](int x, int y, int colour, const std::string& text) {
    for (const auto& t : texts)
      if (t.x == x && t.y == y && t.colour == colour && t.text == text) return true;
    return false;
  };
  EXPECT_TRUE(has(16, 323, 6, " 1"));
  EXPECT_TRUE(has(0, 333, 6, " 2"));
  EXPECT_TRUE(has(0, 413, 6, "10"));
  EXPECT_EQ(Pixel(31, 326), 0);
  EXPECT_EQ(Pixel(32, 326), 6);
  EXPECT_EQ(Pixel(36, 326), 6);
  EXPECT_EQ(Pixel(639, 326), 6);
  EXPECT_EQ(Pixel(15, 336), 0);
  EXPECT_EQ(Pixel(16, 336), 6);
  // The pointer reaches the last control row but not the legend column.
  const platform::MouseState& mouse = platform::Mouse();
  EXPECT_EQ(mouse.yMin, 0);
  EXPECT_EQ(mouse.yMax, 421);
  EXPECT_EQ(mouse.xMin, 36);
  EXPECT_EQ(mouse.xMax, 607);
  EXPECT_EQ(platform::Video().pixelTexts.size(), 10u + 30u);  // control numbers, step names
}

TEST_F(EditingScreenTest, TopStrip) {
  StartScreen();
  tune::gCurrentBar = 7;
  tune::gTuneHeader.KeyIndex = 2;
  editor::DrawEditingScreen();
  EXPECT_EQ(ScreenText(0, 0, 80),
            "    2 3 4 5 6 7 8 9 0 1 2 3 4 5 6   1\x11\x11\x11\x11PAN\x10\x10\x10\x10M    "
            "K S N F  Bar  7  Key  Bf   ");
  struct Expect {
    int column;
    uint8_t attr;
  };
  for (Expect e : {Expect{4, 14}, Expect{32, 14}, Expect{36, 5}, Expect{48, 5}, Expect{53, 2},
                   Expect{55, 13}, Expect{57, 15}, Expect{59, 11}, Expect{62, 13}, Expect{67, 13},
                   Expect{70, 14}, Expect{77, 14}})
    EXPECT_EQ(ScreenAttr(e.column, 0), e.attr) << "column " << e.column;
}

// Staff lines of a staff from an F (S = 1, odd) with 40 steps and no controls:
// lines 0 to 19 from y = 16 every 20 pixels; the shadow staves '1' draw their
// blue line 26 as the next line even though the staff has ended.
TEST_F(EditingScreenTest, StaffLinesAndShadowLineBelowAShortStaff) {
  for (char shadow : {'0', '1'}) {
    UseOrgan(Ends(0, 66, 0), shadow);
    ASSERT_EQ(config::gDerived.StaffStepCount, 40);
    ASSERT_EQ(config::gDerived.StaffOffset, 1);
    ASSERT_EQ(config::gDerived.StepHeight, 10);
    StartScreen();
    editor::DrawEditingScreen();
    const int x = 605;  // between two column lines
    std::vector<int> colours;
    for (int c = 0; c <= 21; ++c) colours.push_back(Pixel(x, 16 + 20 * c));
    std::vector<int> expected = {
        1, 1, 1, 1, 1, 1, 1, 7, 7, 7, 7, 7, 9, 7, 7, 7, 7, 7, 1, 1, shadow == '1' ? 1 : 0, 0};
    EXPECT_EQ(colours, expected) << "shadow staves " << shadow;
    EXPECT_EQ(Pixel(15, 16), 0);
    EXPECT_EQ(Pixel(16, 16), 1);
    EXPECT_EQ(Pixel(x, 26), 0);  // a space between two lines
  }
}

TEST_F(EditingScreenTest, EvenStaffOffsetStartsTheLinesAtTwentySix) {
  UseOrgan(Ends(5, 41, 4));  // top C: S = 4, lines from line 2
  ASSERT_EQ(config::gDerived.StaffOffset, 4);
  StartScreen();
  editor::DrawEditingScreen();
  EXPECT_EQ(Pixel(605, 16), 0);
  EXPECT_EQ(Pixel(605, 26), 1);
  EXPECT_EQ(Pixel(605, 126), 7);  // line 7: the treble staff's top line (an F)
  EXPECT_EQ(Pixel(605, 226), 9);  // line 12: the middle C between the staves
}

struct ShadowCase {
  char shadow;
  std::vector<std::pair<int, int>> lines;  // y, colour at x = 605
  int emptyX, lineX, atY;                  // where the lines start, at atY
};

class ShadowStavesTest : public EditingScreenTest,
                         public ::testing::WithParamInterface<ShadowCase> {};

// A staff of 70 steps from an F (S = 1, L = 35, h = 5): line c at
// y = 21 + 10c, blue up to line 6, grey 7 to 11 and 13 to 17, light blue 12.
TEST_P(ShadowStavesTest, RunsOfTheShadowStaves) {
  const ShadowCase& sc = GetParam();
  UseOrgan(Ends(0, 118, 6), sc.shadow);  // 76 rows: h = 5
  ASSERT_EQ(config::gDerived.StaffStepCount, 70);
  ASSERT_EQ(config::gDerived.StepHeight, 5);
  StartScreen();
  editor::DrawEditingScreen();
  for (auto [y, colour] : sc.lines) EXPECT_EQ(Pixel(605, y), colour) << "y " << y;
  EXPECT_EQ(Pixel(sc.emptyX, sc.atY), 0);
  EXPECT_NE(Pixel(sc.lineX, sc.atY), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ShadowStavesTest,
    ::testing::Values(
        // Blue 18 to 20, grey 21 to 25, blue 26, grey 27 to 31, blue to the end.
        ShadowCase{'1',
                   {{141, 9},
                    {201, 1},
                    {221, 1},
                    {231, 7},
                    {271, 7},
                    {281, 1},
                    {291, 7},
                    {331, 7},
                    {341, 1},
                    {361, 1},
                    {371, 0}},
                   15,
                   16,
                   281},
        // Blue 18 to 20; from line 21 on one step lower: blue 21 to 23, grey 24
        // to 28 and blue 29 and grey 30 to 34 from x = 26.
        ShadowCase{'2',
                   {{221, 1},
                    {231, 0},
                    {236, 1},
                    {256, 1},
                    {266, 7},
                    {306, 7},
                    {316, 1},
                    {326, 7},
                    {366, 7},
                    {371, 0}},
                   16,
                   26,
                   266},
        // Blue 18 to 27, grey 28 to 32, blue 33, grey 34.
        ShadowCase{'3', {{291, 1}, {301, 7}, {341, 7}, {351, 1}, {361, 7}, {371, 0}}, 15, 16, 351}),
    testsupport::CaseName());

TEST_F(EditingScreenTest, StepNamesAlternateAndFollowTheKey) {
  UseOrgan(Ends(0, 13, 0));  // F down to E: 9 steps, S = 1 (E = 0)
  StartScreen();
  tune::gTuneHeader.KeyIndex = 4;  // " Af ": B, E, A and D flat
  editor::DrawEditingScreen();
  std::vector<std::string> names;
  for (const auto& t : platform::Video().pixelTexts) {
    const int i = static_cast<int>(names.size());
    EXPECT_EQ(t.x, i % 2 == 0 ? 1 : 18) << t.text;
    EXPECT_EQ(t.y, 23 + 10 * (i - 1)) << t.text;
    EXPECT_EQ(t.colour, 2);
    names.push_back(t.text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"F", "Ef", "Df", "C", "Bf", "Af", "G", "F", "Ef"}));
}

struct KindCase {
  uint8_t key;
  int position;  // column position in the small organ (top C)
  int glyph;     // 1 sharp, 2 natural, 3 flat
  int step;
};

class GlyphKindTest : public EditingScreenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GlyphKindTest, GlyphByKey) {
  StartScreen();
  const KindCase& kc = GetParam();
  tune::gTuneHeader.KeyIndex = kc.key;
  editor::DrawEditingScreen();
  const int x = 36 + 12 * 20, y = 24 + 10 * (kc.step - 1);
  const std::vector<uint8_t> under = At(x, y);
  tune::gWorkBar[20][kc.position / 8] |= static_cast<uint8_t>(1u << (kc.position % 8));
  editor::DrawNotes();
  const editor::Glyphs& g = editor::gGlyphs;
  const platform::Image& image = kc.glyph == 1 ? g.Sharp : kc.glyph == 2 ? g.Natural : g.Flat;
  EXPECT_EQ(At(x, y), Ored(under, image));
}

// Position 2 is the A# / B flat below the top C; position 0 the C itself.
INSTANTIATE_TEST_SUITE_P(Keys, GlyphKindTest,
                         ::testing::Values(KindCase{5, 2, 1, 2}, KindCase{6, 2, 1, 2},
                                           KindCase{7, 2, 1, 2}, KindCase{8, 2, 1, 2},
                                           KindCase{0, 2, 3, 1}, KindCase{4, 2, 3, 1},
                                           KindCase{9, 2, 3, 1}, KindCase{0, 0, 2, 0},
                                           KindCase{6, 0, 2, 0}, KindCase{0, 37, 2, 23}),
                         testsupport::CaseName());  // control 1

TEST_F(EditingScreenTest, LegendColumnShowsTheOrgan) {
  StartScreen();
  editor::DrawEditingScreen();
  const std::vector<uint8_t> naturalUnder = At(624, 14);        // the top C, step 0
  const std::vector<uint8_t> flatUnder = At(612, 24);           // B flat (position 2), step 1
  const std::vector<uint8_t> controlUnder = At(624, 244 + 10);  // control 1, step 23
  const std::vector<uint8_t> lackingUnder = At(612, 74);        // position 11 (lacking C#), step 6
  editor::DrawNotes();
  const editor::Glyphs& g = editor::gGlyphs;
  EXPECT_EQ(At(624, 14), Ored(naturalUnder, g.Natural));
  EXPECT_EQ(At(612, 24), Ored(flatUnder, g.Flat));
  EXPECT_EQ(At(624, 254), Ored(controlUnder, g.Natural));
  EXPECT_EQ(At(612, 74), lackingUnder);
}

TEST_F(EditingScreenTest, DrawNotesOnlyAdds) {
  StartScreen();
  tune::gWorkBar[3][0] = 0xFF;
  editor::RedrawEditingScreen();
  const std::vector<uint8_t> withNotes = Picture();
  tune::gWorkBar[3][0] = 0;
  editor::DrawNotes();
  EXPECT_EQ(Picture(), withNotes);  // the OR cannot take a glyph away
  editor::RedrawEditingScreen();
  EXPECT_NE(Picture(), withNotes);
}

}  // namespace
