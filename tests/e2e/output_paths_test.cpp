// SPDX-License-Identifier: GPL-2.0-or-later
// Where the commands may write: a file the program never reads back (an
// audio render, a cut file, an exported MIDI file, a PDF template) may go to
// any path, its name ending in its own kind; the files it reads back (music
// and compressed tune files) are names of the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace fs = std::filesystem;

namespace {

struct Output {
  const char* name;
  std::vector<std::string> before;  // the command up to OUT
  std::vector<std::string> after;   // what follows OUT
  const char* extension;            // of the names given
  const char* added;                // what a name without one gets
  const char* endings;              // as the refusal names them
};

void PrintTo(const Output& o, std::ostream* os) {
  *os << o.name;
}

void WithDemo(const TempFolder& folder) {
  CopyDemoFolder(folder);
  fs::create_directories(folder.root / "cuts");
}

// A PDF's bytes without the time it was made, which two runs need not share.
std::string WithoutDate(std::string bytes) {
  const std::string mark = "/CreationDate (D:";
  if (const size_t at = bytes.find(mark); at != std::string::npos)
    bytes.replace(at + mark.size(), 14, 14, '0');
  return bytes;
}

RunResult RunWith(const TempFolder& folder, const Output& o, const std::string& out) {
  std::vector<std::string> args = o.before;
  args.push_back(out);
  args.insert(args.end(), o.after.begin(), o.after.end());
  return RunProgramRaw(folder, args);
}

class OutputPathTest : public ::testing::TestWithParam<Output> {};

// The same bytes as under a name of the working folder, at a long name there,
// at a path outside it (given whole or from the working folder) and at a
// path whose name gets the extension of its kind.
TEST_P(OutputPathTest, AnyPathTakesTheSameBytes) {
  const Output& o = GetParam();
  TempFolder folder;
  WithDemo(folder);
  const std::string ext = o.extension;
  auto run = RunWith(folder, o, "REF." + ext);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string reference = WithoutDate(folder.Read("REF." + ext));
  ASSERT_FALSE(reference.empty());

  struct Place {
    std::string given;
    fs::path written;
  };
  const std::vector<Place> places = {
      {"ode_to_joy." + ext, folder.work / ("ode_to_joy." + ext)},
      {(folder.root / "cuts" / ("whole." + ext)).string(), folder.root / "cuts" / ("whole." + ext)},
      {"../cuts/Ode To Joy." + ext, folder.root / "cuts" / ("Ode To Joy." + ext)},
      {"../cuts/bare", folder.root / "cuts" / ("bare." + std::string(o.added))},
  };
  for (const Place& p : places) {
    run = RunWith(folder, o, p.given);
    EXPECT_EQ(run.exitCode, 0) << p.given << ": " << run.err;
    const std::string named =
        p.given.find('.') == std::string::npos ? p.given + "." + std::string(o.added) : p.given;
    if (named.find("." + ext) != std::string::npos)
      EXPECT_TRUE(WithoutDate(TempFolder::ReadPath(p.written)) == reference) << p.given;
    else
      EXPECT_TRUE(fs::is_regular_file(p.written)) << p.given;
    EXPECT_NE(run.out.find(named), std::string::npos) << run.out;
  }
}

// The rule of its own kind holds on every path: nothing is written.
TEST_P(OutputPathTest, AnotherKindOnAPathIsRefused) {
  const Output& o = GetParam();
  TempFolder folder;
  WithDemo(folder);
  for (const std::string given : {"../cuts/ODETOJOY.exp", "../cuts/", "../cuts/.svg"}) {
    auto run = RunWith(folder, o, given);
    EXPECT_EQ(run.exitCode, 2) << given;
    EXPECT_NE(run.err.find(given + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("whose name ends in ") + o.endings + "\n"),
              std::string::npos)
        << run.err;
  }
  EXPECT_TRUE(fs::is_empty(folder.root / "cuts"));
}

constexpr const char* kAudio = ".wav, .flac or .ogg";

INSTANTIATE_TEST_SUITE_P(
    Commands, OutputPathTest,
    ::testing::Values(
        Output{"Render", {"--render", "ODETOJOY"}, {}, "wav", "wav", kAudio},
        Output{"RenderFlac", {"--render", "ODETOJOY"}, {}, "flac", "wav", kAudio},
        Output{"CutSvg", {"--cut", "ODETOJOY", "--svg"}, {}, "svg", "svg", ".svg"},
        Output{"CutDxf", {"--cut", "ODETOJOY", "--dxf"}, {}, "dxf", "dxf", ".dxf"},
        Output{"ExportMidi", {"--export-midi", "ODETOJOY"}, {"--replace"}, "mid", "mid", ".mid"},
        Output{"TemplatePdf",
               {"--template", "ODETOJOY", "--pdf"},
               {"--printer", "/dev/null"},
               "pdf",
               "pdf",
               ".pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadBack {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const ReadBack& r, std::ostream* os) {
  *os << r.name;
}

class ReadBackOutputTest : public ::testing::TestWithParam<ReadBack> {};

// Music and compressed files are opened again by name from the working
// folder's lists, so they are written there under an 8.3 name only.
TEST_P(ReadBackOutputTest, KeepsToTheWorkingFolder) {
  TempFolder folder;
  WithDemo(folder);
  auto run = RunProgramRaw(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("is not a file name in the working folder (8 characters, dot, 3)"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_empty(folder.root / "cuts"));
  EXPECT_FALSE(folder.Exists("ode_to_joy.asc") || folder.Exists("ode_to_joy.exp"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReadBackOutputTest,
    ::testing::Values(ReadBack{"CompressPath", {"--compress", "ODETOJOY", "../cuts/ODE.asc"}},
                      ReadBack{"CompressLongName", {"--compress", "ODETOJOY", "ode_to_joy.asc"}},
                      ReadBack{"ConvertPath", {"--convert", "daisy.mid", "../cuts/DAISY"}},
                      ReadBack{"ConvertLongName", {"--convert", "daisy.mid", "ode_to_joy"}},
                      ReadBack{"ImportPath",
                               {"--import", "TUNEWERK.CON", "ODETOJOY.exp", "../cuts/ODE.exp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --help says which outputs take a path and which keep to the working folder.
TEST(OutputPaths, TheHelpSaysWhichIsWhich) {
  TempFolder folder;
  auto run = RunProgramRaw(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("OUT of --render, --cut (--svg, --dxf), --export-midi, --export-book,\n"
                         "--export-scale and --pdf may be any path;\nthe files the program reads back (music .exp, compressed "
                         ".asc) are names of the\nworking folder, 8 characters, dot, 3."),
            std::string::npos)
      << run.out;
}

}  // namespace
