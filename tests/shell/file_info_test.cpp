// SPDX-License-Identifier: GPL-2.0-or-later
// The describers of --info on bytes made for each case: what makes a file
// damaged or unfit for this organ, and the texts they share.
#include "shell/file_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/organ_config.h"

namespace {

std::vector<uint8_t> BytesOf(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// An organ of 8 notes from position 24: B = N = 1.
shell::Organ SmallOrgan() {
  config::OrganConfig c;
  for (int p = 24; p < 32; ++p) config::TogglePosition(c, p);
  c.ConfigName = "Small";
  const auto record = config::EncodeConfig(c);
  return shell::OrganOf(std::vector<uint8_t>(record.begin(), record.end()));
}

std::string Header() {
  std::string h(385, '\0');
  for (int i = 62; i < 382; ++i) h[i] = 7;
  h[382] = 3;
  return h;
}

std::string Problems(const shell::FileInfo& info) {
  std::string all;
  for (const std::string& p : info.Problems) all += p + "\n";
  return all;
}

TEST(FileInfo, MusicFileHeaderValuesOutOfRange) {
  struct Case {
    size_t at;
    int value;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {0, 41, "damaged: the title's length byte is 41 (at most 40)\n"},
      {41, 21, "damaged: the configuration name's length byte is 21 (at most 20)\n"},
      {382, 0, "damaged: its bar divisions are 0 (1, 2 or 3)\n"},
      {382, 4, "damaged: its bar divisions are 4 (1, 2 or 3)\n"},
      {384, 10, "damaged: its key index is 10 (0 to 9)\n"},
      {62 + 299, 0, "damaged: bar 300 has clock ticks of 0\n"},
      {384, 9, ""},
  };
  for (const Case& c : cases) {
    std::string file = Header() + std::string(48 * 3, '\0');
    file[c.at] = static_cast<char>(c.value);
    const shell::FileInfo info = shell::DescribeMusicFile(BytesOf(file), SmallOrgan(), 10);
    EXPECT_EQ(Problems(info), c.problem) << c.at << " = " << c.value;
    EXPECT_EQ(info.Lines.size(), 5u);
  }
}

TEST(FileInfo, MusicFileOfAnotherConfigurationNamesThisOrgan) {
  std::string file = Header() + std::string(48, '\0');
  file[41] = 5;
  file.replace(42, 5, "Other");
  const shell::FileInfo info = shell::DescribeMusicFile(BytesOf(file), SmallOrgan(), 10);
  ASSERT_EQ(info.Lines.size(), 5u);
  EXPECT_EQ(info.Lines[1], "Configuration: Other (this organ is Small)");
  EXPECT_EQ(info.Lines[2], "Bars: 1 of 48 columns of B = 1 bytes, as this organ's tunes have");
  EXPECT_EQ(info.Lines[4], "Clock ticks: 7 in its bar; play time 0:03.4 at 10 ms a clock tick");
}

TEST(FileInfo, ConfigurationFieldsOutOfRange) {
  config::OrganConfig good;
  config::SetPrinterDefaults(good);
  config::TogglePosition(good, 29);
  const auto record = config::EncodeConfig(good);
  const std::string base(record.begin(), record.end());
  auto with = [&base](size_t at, char value) {
    std::string b = base;
    b[at] = value;
    return b;
  };
  std::string noKeys = base;
  for (int i = 21; i < 45; ++i) noKeys[i] = 0;
  std::string tooWide = base;
  for (int i = 21; i < 45; ++i) tooWide[i] = '\xFF';  // 144 notes and 48 controls
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"whole", base, ""},
      {"longer", base + "x",
       "damaged: it is 361 bytes, not the 360 bytes of an organ configuration\n"},
      {"name length", with(0, 21), "damaged: the organ name's length byte is 21 (at most 20)\n"},
      {"printer sequence", with(339, 40),
       "damaged: the printer initialisation sequence's length byte is 40 (at most 20)\n"},
      {"shadow staves", with(45, 'x'),
       "damaged: its shadow staves byte is 120 (the characters 0 to 3)\n"},
      {"spacing mode", with(334, 'Q'),
       "damaged: its horizontal spacing mode byte is 81 (the characters A or R)\n"},
      {"no keys", noKeys, "damaged: it marks no note or control as used\n"},
      {"too wide", tooWide,
       "damaged: its note range and controls take 192 places, more than the 120 of a column\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Problems(shell::DescribeConfiguration(BytesOf(c.bytes))), c.problem) << c.what;
}

TEST(FileInfo, ConfigurationWithGapsAndScatteredControls) {
  config::OrganConfig c;
  for (int p : {5, 7, 8, 41, 144, 145, 146, 150, 191}) config::TogglePosition(c, p);
  const auto record = config::EncodeConfig(c);
  const shell::FileInfo info =
      shell::DescribeConfiguration(std::vector<uint8_t>(record.begin(), record.end()));
  ASSERT_EQ(info.Lines.size(), 4u);
  // Position 41 is middle C, C4, as the staff reads it.
  EXPECT_EQ(info.Lines[1],
            "Notes: 4 of the 37 positions, from C7 down to C4 (key-frame positions 5 to 41)");
  EXPECT_EQ(info.Lines[2], "Controls: 5 (key-frame positions 144 to 146, 150, 191)");
  // The profile's middle-c names them anew.
  config::MidiProfile lower;
  lower.MiddleC = 48;
  EXPECT_EQ(shell::DescribeConfiguration(std::vector<uint8_t>(record.begin(), record.end()), lower)
                .Lines[1],
            "Notes: 4 of the 37 positions, from C6 down to C3 (key-frame positions 5 to 41)");
}

TEST(FileInfo, CompressedFiles) {
  const shell::Organ organ = SmallOrgan();  // records of 2 bytes
  EXPECT_EQ(Problems(shell::DescribeCompressedFile({}, organ, 10)),
            "damaged: it is empty, and a compressed tune file holds at least one record\n");
  EXPECT_EQ(Problems(shell::DescribeCompressedFile({0, 1, 5, 1}, organ, 10)),
            "damaged: record 1 (byte 0) has a duration of 0\n");
  const shell::FileInfo info = shell::DescribeCompressedFile({250, 1, 250, 0, 100, 3}, organ, 20);
  EXPECT_EQ(Problems(info), "");
  ASSERT_EQ(info.Lines.size(), 2u);
  EXPECT_EQ(info.Lines[1], "Play time: 0:12.0 (600 clock ticks at 20 ms)");
}

TEST(FileInfo, GroupsAsAPlayTakesThem) {
  std::vector<std::string> lines = {"WALTZ   .ASC", "", "LONGNAMES.ASC", "  "};
  for (int i = 0; i < 56; ++i) lines.push_back("WALTZ");
  const shell::FileInfo info =
      shell::DescribeGroup(lines, [](const std::string& file) { return file == "WALTZ.asc"; });
  EXPECT_EQ(Problems(info), "");
  EXPECT_EQ(info.Lines.front(), "Tunes: 49, 48 of them found; 2 empty lines, skipped in playing");
  // A play takes the first 8 characters of a line.
  EXPECT_EQ(info.Lines[2], "   3  LONGNAME  missing: no LONGNAME.asc in the working folder");
  EXPECT_EQ(info.Lines.back(), "Lines 52 to 60 are not played: a group plays its first 51");
}

TEST(FileInfo, NoteNames) {
  const std::vector<std::pair<int, const char*>> cases = {
      {60, "C4"}, {61, "C#4"}, {59, "B3"}, {0, "C-1"}, {127, "G9"}, {-1, "B-2"}, {-12, "C-2"}};
  for (const auto& [note, name] : cases) EXPECT_EQ(shell::NoteNameOf(note), name) << note;
}

}  // namespace
