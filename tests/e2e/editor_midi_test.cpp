// SPDX-License-Identifier: GPL-2.0-or-later
// A MIDI file converted with the main menu's C is at the head of the music
// file list, and the editor opens it and shows every note it holds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

// The staff step of a natural MIDI note on the demo organ.
int StepOfNatural(int midiNote) {
  static constexpr int kLetter[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
  auto diatonic = [](int m) { return 7 * (m / 12) + kLetter[m % 12]; };
  return diatonic(84) - diatonic(midiNote);
}

// The glyphs that bar `bar` of a music file puts on the screen in a key with
// flats: naturals and controls as rectangles, black notes as flats on the step
// of the natural above. Cells where two glyphs meet are left out.
std::map<std::pair<int, int>, Glyph> ExpectedGlyphs(const std::string& file, int bar) {
  std::map<std::pair<int, int>, std::set<Glyph>> drawn;
  for (int column = 0; column < 48; ++column) {
    for (int place = 0; place < kDemoNotes + 4; ++place) {
      const size_t at = 385 + (bar - 1) * kDemoBarBytes + column * kDemoColumnBytes + place / 8;
      if (!((static_cast<uint8_t>(file.at(at)) >> (place % 8)) & 1)) continue;
      if (place >= kDemoNotes) {
        drawn[{column, ControlStep(place - kDemoNotes + 1)}].insert(Glyph::Natural);
        continue;
      }
      const int note = 84 - place;
      const int pitch = note % 12;
      if (pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10)
        drawn[{column, StepOfNatural(note + 1)}].insert(Glyph::Flat);
      else
        drawn[{column, StepOfNatural(note)}].insert(Glyph::Natural);
    }
  }
  std::map<std::pair<int, int>, Glyph> glyphs;
  for (int column = 0; column < 48; ++column)
    for (int step = 0; step <= ControlStep(4); ++step) {
      auto found = drawn.find({column, step});
      if (found == drawn.end())
        glyphs[{column, step}] = Glyph::None;
      else if (found->second.size() == 1)
        glyphs[{column, step}] = *found->second.begin();
    }
  return glyphs;
}

// The cells of the screenshot that do not show what the bar holds.
std::vector<std::string> WrongCells(const Screenshot& shot, const std::string& file, int bar,
                                    int& notes) {
  std::vector<std::string> wrong;
  notes = 0;
  for (const auto& [cell, glyph] : ExpectedGlyphs(file, bar)) {
    if (glyph != Glyph::None) ++notes;
    if (cell.second == kDemoStaffSteps) continue;  // the gap row holds nothing
    const Glyph shown = GlyphAt(shot, cell.first, cell.second);
    if (shown != glyph)
      wrong.push_back("column " + std::to_string(cell.first) + " step " +
                      std::to_string(cell.second) + ": " + GlyphName(shown) + " for " +
                      GlyphName(glyph));
  }
  return wrong;
}

TEST(EditorMidi, AConvertedTuneOpensInTheEditorAndShowsItsNotes) {
  TempFolder folder;
  for (const char* name : {"TUNEWERK.CON", "Midiconv.set", "daisy.mid"})
    folder.Write(name, DemoFile(name));
  folder.Write("OLDTUNE.exp", DemoTune().Bytes());
  const std::vector<std::string> script = {"key x",
                                           "key x",
                                           "key C",
                                           "key Enter",  // the note map as it is
                                           "type daisy",
                                           "key Enter",
                                           "key Enter",
                                           "key Enter",  // Spreader 48, Leader 0
                                           DumpLine(folder, "summary"),
                                           "key x",
                                           "key E",
                                           DumpLine(folder, "picker"),
                                           "key Enter",
                                           PointAway(),
                                           "png " + (folder.root / "bar1.png").string(),
                                           DumpLine(folder, "bar1"),
                                           ClickStrip(385),  // "M": the last bar
                                           PointAway(),
                                           "png " + (folder.root / "last.png").string(),
                                           DumpLine(folder, "last"),
                                           "key Esc",
                                           "key Enter",
                                           "key N"};  // leaves the music file as it was
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;

  EXPECT_EQ(DumpAt(folder, "summary").Text(23, 19, 17), "Tunewerk Bars  17");
  const Dump picker = DumpAt(folder, "picker");
  EXPECT_EQ(picker.Text(7, 7, 12), "DAISY   .EXP");
  EXPECT_EQ(picker.Text(21, 7, 12), "OLDTUNE .EXP");

  const std::string file = folder.Read("daisy.exp");
  ASSERT_EQ(file.size(), 385u + 17 * kDemoBarBytes);
  const Dump bar1 = DumpAt(folder, "bar1");
  EXPECT_EQ(bar1.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(bar1.Text(70, 0, 7), "Key  C ");
  EXPECT_EQ(DumpAt(folder, "last").Text(62, 0, 6), "Bar 17");
  for (auto [png, bar] : {std::pair{"bar1.png", 1}, std::pair{"last.png", 17}}) {
    const Screenshot shot = ReadScreenshot(folder.root / png);
    ASSERT_EQ(shot.width, 640) << png;
    EXPECT_EQ(shot.At(228, 100), 13) << "three beats";
    int notes = 0;
    const std::vector<std::string> wrong = WrongCells(shot, file, bar, notes);
    EXPECT_GT(notes, 20) << "bar " << bar;
    EXPECT_TRUE(wrong.empty()) << "bar " << bar << ", " << wrong.size() << " cells, first "
                               << wrong.front();
  }
  EXPECT_EQ(folder.Read("daisy.exp"), file);
}

}  // namespace
