// SPDX-License-Identifier: GPL-2.0-or-later
// Auto-fill of the routing table, the rewriting of another organ's music file
// through it, and the checks of the other organ's configuration.
#include "transfer/routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/derived.h"
#include "transfer/column_layout.h"
#include "transfer/organs.h"
#include "transfer/other_organ.h"

using namespace testsupport;
using transfer::KeyMap;
using transfer::RoutingTable;

namespace {

// count values from `first` up, one per entry.
std::vector<int> Rising(int first, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AutoFill, RoutesEveryPositionThisOrganUses) {
  const KeyMap gapped = Without(Without(MapOfRun(10, 20, {150}), 13), 17);
  struct Case {
    const char* what;
    KeyMap other, mine;
    std::vector<int> expected;  // entries 0 to L - 1; the rest must be 0
  };
  const std::vector<Case> cases = {
      {"the same map: i + 1, 0 where the organ lacks a note inside its span",
       gapped,
       gapped,
       {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 12}},
      {"tops 10 and 12 over 12 to 40", MapOfRun(10, 40), MapOfRun(12, 40),
       Join({0, 0}, Rising(1, 29))},
      {"controls 150 and 160 against 160 only", MapOfRun(12, 40, {150, 160}),
       MapOfRun(12, 40, {160}), Join(Rising(1, 29), {0, 30})},
      {"a note the other organ lacks inside its span, which this one has",
       Without(MapOfRun(10, 20), 15), MapOfRun(5, 25), Rising(6, 11)},
      {"notes below this organ's bottom note and a control it lacks", MapOfRun(30, 45, {144, 191}),
       MapOfRun(5, 41, {144, 145, 146, 147}), Join(Join(Rising(26, 12), {0, 0, 0, 0}), {38, 0})},
  };
  for (const Case& c : cases) {
    RoutingTable table;
    table.fill(99);  // what an earlier routing left
    transfer::AutoFillRouting(c.other, c.mine, table);
    ASSERT_EQ(transfer::LayoutOf(c.other).Positions, static_cast<int>(c.expected.size())) << c.what;
    for (int i = 0; i < midi::kRoutingEntries; ++i) {
      const int want = i < static_cast<int>(c.expected.size()) ? c.expected[i] : 0;
      EXPECT_EQ(table[i], want) << c.what << ", entry " << i;
    }
    RoutingTable again = table;
    transfer::AutoFillRouting(c.other, c.mine, again);
    EXPECT_EQ(again, table) << c.what << ": twice is once";
  }
}

TEST(ColumnLayout, AgreesWithTheEditorsLayoutOfThisOrgan) {
  std::vector<int> full;  // 72 notes and all 48 controls: 120 positions
  AddRun(full, 0, 71);
  AddRun(full, 144, 191);
  const std::vector<KeyMap> maps = {MapOfRun(5, 41, {144, 145, 146, 147}),
                                    MapOfRun(29, 29),
                                    MapOf({150, 151, 160}),
                                    MapOf(full),
                                    MapOfRun(100, 143, {191}),
                                    KeyMap{}};
  for (const KeyMap& map : maps) {
    config::DerivedConfig d;
    config::CountConfiguration(map, d);
    const transfer::ColumnLayout l = transfer::LayoutOf(map);
    EXPECT_EQ(l.ColumnBytes, d.ColumnBytes);
    EXPECT_EQ(l.NoteSpan, config::NoteSpanOf(d));
    EXPECT_EQ(l.UsedControls, d.UsedControls);
    if (d.FirstControlByte != config::kNoControl) {
      const int first = l.NoteSpan;
      EXPECT_EQ(first / 8, d.FirstControlByte);
      EXPECT_EQ(1 << (first % 8), d.FirstControlMask);
    }
    for (int c = 0; c < l.Positions; ++c) EXPECT_EQ(l.ColumnOf[l.KeyFrameOf[c]], c);
  }
}

// The other organ: notes 10 to 30 (21 places) and controls 144 and 145, 23
// places in 3 column bytes. This organ is the demo organ (B = 6).
const KeyMap kOther = MapOfRun(10, 30, {144, 145});
const KeyMap kDemo = MapOfRun(5, 41, {144, 145, 146, 147});

RoutingTable FilledTable() {
  RoutingTable table{};
  transfer::AutoFillRouting(kOther, kDemo, table);
  return table;
}

std::string Convert(const std::string& file, const RoutingTable& table, int columnBytes = 6) {
  transfer::ImportedMusic music;
  EXPECT_TRUE(transfer::ConvertOtherColumns(reinterpret_cast<const uint8_t*>(file.data()),
                                            file.size(), kOther, table, columnBytes, music));
  EXPECT_FALSE(music.DroppedPartialColumn);
  return std::string(music.Bytes.begin(), music.Bytes.end());
}

TEST(ConvertOtherColumns, FiveBarsOfThreeBytesBecomeFiveBarsOfThisOrgansSix) {
  // Bar 1 column 0 the top note (key-frame 10); bar 3 column 10 the note at
  // 30 and the first control; bar 5 column 47 the second control.
  std::vector<std::vector<int>> in(240);
  in[0] = {0};
  in[2 * 48 + 10] = {20, 21};
  in[4 * 48 + 47] = {22};
  const std::string file = OtherHeader() + ColumnsOf(in, 3);
  ASSERT_EQ(file.size(), 385u + 720);

  std::vector<std::vector<int>> out(240);
  out[0] = {5};                 // key-frame 10 is the demo's column position 5
  out[2 * 48 + 10] = {25, 37};  // 30 at 25; control 144 at 37, the demo's first
  out[4 * 48 + 47] = {38};
  const std::string converted = Convert(file, FilledTable());
  EXPECT_EQ(converted.size(), 385u + 5 * 48 * 6);
  EXPECT_TRUE(converted.substr(0, 385) == OtherHeader());  // the header byte for byte
  EXPECT_TRUE(converted.substr(385) == ColumnsOf(out, 6));
}

TEST(ConvertOtherColumns, AnEntrySetToZeroDropsItsNoteFromEveryColumn) {
  RoutingTable table = FilledTable();
  table[3] = 0;  // key-frame 13
  std::vector<std::vector<int>> in(96, std::vector<int>{3, 4});
  const std::string converted = Convert(OtherHeader() + ColumnsOf(in, 3), table);
  std::vector<std::vector<int>> out(96, std::vector<int>{9});  // only 14 is left, at 9
  EXPECT_TRUE(converted.substr(385) == ColumnsOf(out, 6));
}

TEST(ConvertOtherColumns, TwoInputsRoutedToOneOutputCombine) {
  RoutingTable table{};
  table[0] = 7;
  table[1] = 7;
  table[22] = 48;  // the last place of this organ's 6 bytes
  const std::string file = OtherHeader() + ColumnsOf({{0}, {1}, {0, 1}, {}, {22}, {0, 22}}, 3);
  EXPECT_TRUE(Convert(file, table).substr(385) == ColumnsOf({{6}, {6}, {6}, {}, {47}, {6, 47}}, 6));
}

TEST(ConvertOtherColumns, WhatCannotBeRoutedIsDropped) {
  RoutingTable table{};
  table[0] = 121;  // past a column's 120 places
  table[1] = 49;   // past this organ's 6 bytes
  table[2] = 1;
  table[23] = 2;  // a stale entry past the other organ's 23 places
  const std::string file = OtherHeader() + ColumnsOf({{0, 1, 2, 23}}, 3);
  EXPECT_TRUE(Convert(file, table).substr(385) == ColumnsOf({{0}}, 6));
}

TEST(ConvertOtherColumns, FilesShortOrEndingInsideAColumn) {
  const RoutingTable table = FilledTable();
  transfer::ImportedMusic music;
  const std::string header = OtherHeader();
  auto run = [&](const std::string& file) {
    return transfer::ConvertOtherColumns(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                         kOther, table, 6, music);
  };
  EXPECT_FALSE(run(header.substr(0, 384)));
  EXPECT_TRUE(music.Bytes.empty());

  ASSERT_TRUE(run(header));
  EXPECT_EQ(music.Columns, 0u);
  EXPECT_TRUE(std::string(music.Bytes.begin(), music.Bytes.end()) == header);

  ASSERT_TRUE(run(header + ColumnsOf(std::vector<std::vector<int>>(50, {0}), 3) + "\x01\x01"));
  EXPECT_EQ(music.Columns, 50u);
  EXPECT_TRUE(music.DroppedPartialColumn);
  EXPECT_EQ(music.Bytes.size(), 385u + 50 * 6);
  EXPECT_EQ(transfer::BarsText(music.Columns), "1 bar 2 columns");
}

TEST(BarsText, BarsAndColumns) {
  EXPECT_EQ(transfer::BarsText(0), "0 bars");
  EXPECT_EQ(transfer::BarsText(240), "5 bars");
  EXPECT_EQ(transfer::BarsText(97), "2 bars 1 column");
}

TEST(OtherConfiguration, WhatMakesItUnusable) {
  std::vector<int> tooMany;  // 73 notes and 48 controls: 121 places
  AddRun(tooMany, 0, 72);
  AddRun(tooMany, 144, 191);
  std::vector<int> justFits = tooMany;
  justFits.erase(std::find(justFits.begin(), justFits.end(), 72));
  struct Case {
    std::string file;
    std::string why;
  };
  const std::vector<Case> cases = {
      {ConfigFileOf(kOther, 46), ""},
      {ConfigFileOf(MapOf(justFits)), ""},
      {ConfigFileOf(kOther, 45), "The other organ's .CON file is too short."},
      {ConfigFileOf(MapOf({144, 150})), "The other organ's .CON file has no note."},
      {ConfigFileOf(MapOf(tooMany)), "The other organ has over 120 notes and controls."},
  };
  for (const Case& c : cases) {
    KeyMap map = MapOf({1});
    const std::string why = transfer::DecodeOtherConfiguration(
        reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), map);
    EXPECT_EQ(why, c.why);
    KeyMap expected = MapOf({1});
    for (int i = 0; i < 24; ++i)
      expected[i] = why.empty() ? static_cast<uint8_t>(c.file[21 + i]) : expected[i];
    EXPECT_EQ(map, expected) << c.why;
  }
}

}  // namespace
