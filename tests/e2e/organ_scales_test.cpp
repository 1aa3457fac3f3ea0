// SPDX-License-Identifier: GPL-2.0-or-later
// The scale folders of examples/organs/: each opens in the editor and takes
// the demo's waltz through --convert, every note of it that the scale has at
// its own pitch; tunewerk --new-folder makes a working folder from the demo
// or a scale, and never over what is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

struct Scale {
  const char* Name;
  std::vector<int> MidiNotes;  // lowest first
  int ColumnBytes;
};

// The scales as they are published, in MIDI notes (60 is middle C).
const std::vector<Scale> kScales = {
    {"20-note",
     {53, 58, 60, 62, 63, 64, 65, 67, 69, 70, 72, 74, 75, 76, 77, 79, 81, 82, 84, 86},
     5},
    {"20-note-c",
     {55, 60, 62, 64, 65, 66, 67, 69, 71, 72, 74, 76, 77, 78, 79, 81, 83, 84, 86, 88},
     5},
    {"26-note",
     {43, 45, 48, 50, 52, 53, 54, 55, 57, 59, 60, 61, 62,
      64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76, 77},
     5},
    {"31-note",
     {46, 48, 51, 53, 56, 58, 60, 61, 62, 63, 64, 65, 67, 68, 69, 70,
      72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 84, 85, 86, 87},
     6},
};

void PrintTo(const Scale& scale, std::ostream* os) {
  *os << scale.Name;
}

// The notes of the demo's daisy.mid.
const std::set<int> kDaisyNotes = {48, 50, 52, 53, 54, 55, 57, 59, 60,
                                   62, 67, 69, 71, 72, 74, 76, 79};

class ScaleFolders : public ::testing::TestWithParam<Scale> {};

TEST_P(ScaleFolders, ConvertsTheDemoWaltzAndOpensInTheEditor) {
  const Scale& scale = GetParam();
  TempFolder folder;
  CopySourceFolder(std::string("examples/organs/") + scale.Name, folder);
  folder.Write("daisy.mid", TempFolder::ReadPath(SourcePath("examples/demo/daisy.mid")));

  auto converted = RunProgramRaw(folder, {"--convert", "daisy.mid"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const std::string tune = folder.Read("daisy.exp");
  const size_t bar = 48 * static_cast<size_t>(scale.ColumnBytes);
  ASSERT_GT(tune.size(), 385u);
  ASSERT_EQ((tune.size() - 385) % bar, 0u);
  std::set<int> places;
  for (size_t at = 385; at < tune.size(); ++at)
    for (int b = 0; b < 8; ++b)
      if ((tune[at] >> b) & 1)
        places.insert(static_cast<int>((at - 385) % scale.ColumnBytes) * 8 + b);
  // Key-frame position 101 - m for MIDI note m; column place 0 is the top note.
  const int top = 101 - scale.MidiNotes.back();
  std::set<int> expected;
  for (int m : scale.MidiNotes)
    if (kDaisyNotes.count(m)) expected.insert(101 - m - top);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(places, expected);

  auto run =
      RunProgram(folder, {"key x", "key x", "key E", DumpLine(folder, "picker"), "key Enter"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "picker").Text(7, 7, 12), "DAISY   .EXP");
  EXPECT_EQ(run.dump.header.substr(0, 8), "mode 12h");
  EXPECT_EQ(run.dump.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(run.dump.Text(70, 0, 7), "Key  C ");
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleFolders, ::testing::ValuesIn(kScales), [](const auto& info) {
  // "20-note-c": Notes20c
  std::string name = info.param.Name;
  name.erase(name.find("-note"), 5);
  std::erase(name, '-');
  return "Notes" + name;
});

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(NewFolder, FromTheDemoAndFromEachScale) {
  TempFolder folder;
  auto demo = RunProgramRaw(folder, {"--new-folder", "mine"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_EQ(demo.out, "mine: a new working folder, a copy of the demo; start tunewerk in it\n");
  const auto demoFolder = SourcePath("examples/demo");
  EXPECT_EQ(FilesIn(folder.work / "mine"), FilesIn(demoFolder));
  for (const std::string& name : FilesIn(demoFolder))
    EXPECT_TRUE(TempFolder::ReadPath(folder.work / "mine" / name) ==
                TempFolder::ReadPath(std::filesystem::path(demoFolder) / name))
        << name;

  for (const Scale& scale : kScales) {
    const std::string target = std::string("organ") + scale.Name;
    auto run = RunProgramRaw(folder, {"--new-folder", target, "--scale", scale.Name});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, target + ": a new working folder, the " + scale.Name +
                           " organ; start tunewerk in it\n");
    const auto source = std::filesystem::path(SourcePath("examples/organs")) / scale.Name;
    std::set<std::string> wanted = FilesIn(source);
    wanted.insert({"TUNEWERK.doc", "MIDICONV.DOC"});  // the documents the program shows
    EXPECT_EQ(FilesIn(folder.work / target), wanted) << scale.Name;
    EXPECT_TRUE(TempFolder::ReadPath(folder.work / target / "TUNEWERK.CON") ==
                TempFolder::ReadPath(source / "TUNEWERK.CON"));
    EXPECT_TRUE(TempFolder::ReadPath(folder.work / target / "TUNEWERK.doc") ==
                TempFolder::ReadPath(SourcePath("docs/TUNEWERK.doc")));
  }
  // Nothing else is left beside them: no temporary folder.
  EXPECT_EQ(FilesIn(folder.work), (std::set<std::string>{"mine", "organ20-note", "organ20-note-c",
                                                         "organ26-note", "organ31-note"}));
}

TEST(NewFolder, NeverOverWhatIsThere) {
  TempFolder folder;
  std::filesystem::create_directories(folder.work / "taken");
  folder.Write("taken/TUNE.exp", "mine");
  folder.Write("afile", "keep");
  for (const char* target : {"taken", "taken/", "afile"}) {
    auto run = RunProgramRaw(folder, {"--new-folder", target, "--scale", "20-note"});
    EXPECT_EQ(run.exitCode, 1) << target;
    EXPECT_EQ(run.err,
              std::string("tunewerk: ") + target + " is there already: it is left as it is\n");
  }
  EXPECT_EQ(FilesIn(folder.work / "taken"), (std::set<std::string>{"TUNE.exp"}));
  EXPECT_EQ(folder.Read("taken/TUNE.exp"), "mine");
  EXPECT_EQ(folder.Read("afile"), "keep");
  EXPECT_EQ(FilesIn(folder.work), (std::set<std::string>{"taken", "afile"}));
}

TEST(NewFolder, WhatTheCommandLineCannotUse) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--new-folder", "x", "--scale", "12-note"},
       "tunewerk: there is no scale `12-note`; the scales are 20-note, 20-note-c, 26-note, "
       "31-note\n"},
      {{"--new-folder", "x", "--scale", "../demo"},
       "tunewerk: there is no scale `../demo`; the scales are 20-note, 20-note-c, 26-note, "
       "31-note\n"},
      {{"--new-folder", "x", "--scale"},
       "tunewerk: --scale needs a scale: 20-note, 20-note-c, 26-note, 31-note\n"},
      {{"--new-folder"},
       "tunewerk: usage: tunewerk --new-folder DIR [--scale NAME | --from-scale FILE]\n"},
      {{"--new-folder", "x", "y"},
       "tunewerk: usage: tunewerk --new-folder DIR [--scale NAME | --from-scale FILE]\n"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_TRUE(FilesIn(folder.work).empty());
}

TEST(NewFolder, TheHelpListsTheScales) {
  TempFolder folder;
  auto run = RunProgramRaw(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("--new-folder DIR [--scale NAME | --from-scale FILE]"), std::string::npos);
  for (const Scale& scale : kScales)
    EXPECT_NE(run.out.find(scale.Name), std::string::npos) << scale.Name;
}

}  // namespace
