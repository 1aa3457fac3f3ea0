// SPDX-License-Identifier: GPL-2.0-or-later
// Files that a command must never destroy: the PDF through the safe save,
// outputs of their own kind, ports and printers that are no file of the
// program's own, long music files, damaged configurations, repaired headers
// and a play that cannot send.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "folder_snapshot.h"
#include "support/test_names.h"

using namespace testsupport;

namespace {

namespace fs = std::filesystem;

// The PDF of --template goes through the same safe save as every other file.
struct PdfCase {
  const char* what;
  void (*prepare)(const TempFolder& folder, const TempFolder& outside);
  int exitCode;
  const char* message;  // on standard error, when not empty
};

class PdfSaveTest : public ::testing::TestWithParam<PdfCase> {};

TEST_P(PdfSaveTest, ThePdfGoesThroughTheSafeSave) {
  TempFolder folder, outside;
  WithDemoTune(folder);
  outside.Write("outside.txt", "outside");
  GetParam().prepare(folder, outside);
  auto run = RunProgramRaw(folder, {"--template", "ODETOJOY", "--printer", "/dev/null"});
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  if (*GetParam().message) {
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  }
  EXPECT_EQ(outside.Read("outside.txt"), "outside");
  if (GetParam().exitCode == 0) {
    EXPECT_FALSE(fs::is_symlink(folder.work / "ODETOJOY.pdf"));
    EXPECT_EQ(folder.Read("ODETOJOY.pdf").substr(0, 5), "%PDF-");
  }
  for (const auto& entry : fs::directory_iterator(folder.work)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.rfind(".tunewerk-", 0), 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PdfSaveTest,
    ::testing::Values(PdfCase{"an old .part link",
                              [](const TempFolder& f, const TempFolder& o) {
                                fs::create_symlink(o.work / "outside.txt",
                                                   f.work / "ODETOJOY.pdf.part");
                              },
                              0, ""},
                      PdfCase{"a link at the PDF's name",
                              [](const TempFolder& f, const TempFolder& o) {
                                fs::create_symlink(o.work / "outside.txt", f.work / "ODETOJOY.pdf");
                              },
                              0, ""},
                      PdfCase{"a read-only PDF",
                              [](const TempFolder& f, const TempFolder&) {
                                f.Write("ODETOJOY.pdf", "kept");
                                fs::permissions(f.work / "ODETOJOY.pdf", fs::perms::owner_read);
                              },
                              1, "the file is read-only"},
                      PdfCase{"a FIFO at the PDF's name",
                              [](const TempFolder& f, const TempFolder&) {
                                ASSERT_EQ(mkfifo((f.work / "ODETOJOY.pdf").c_str(), 0644), 0);
                              },
                              1, "not a regular file"}),
    testsupport::CaseName());

TEST(PdfSave, TheReplacedPdfKeepsItsMode) {
  TempFolder folder;
  WithDemoTune(folder);
  folder.Write("ODETOJOY.pdf", "old");
  ASSERT_EQ(chmod((folder.work / "ODETOJOY.pdf").c_str(), 0640), 0);
  auto run = RunProgramRaw(folder, {"--template", "ODETOJOY", "--printer", "/dev/null"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  struct stat st {};
  ASSERT_EQ(stat((folder.work / "ODETOJOY.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder.Read("ODETOJOY.pdf").substr(0, 5), "%PDF-");
}

// Outputs of another kind, and ports or printers that are files of the
// program's own or inputs of the run: refused before anything is written.
struct RefusedLine {
  std::vector<std::string> args;
  const char* message;
};

class OutputKindTest : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(OutputKindTest, RefusedWithExit2AndNothingTouched) {
  TempFolder folder;
  WithDemoFiles(folder);
  fs::create_symlink("ODETOJOY.exp", folder.work / "out.prn");
  fs::create_hard_link(folder.work / "ODETOJOY.asc", folder.work / "copy.bin");
  const auto before = Snapshot(folder.work);
  auto run = RunProgramRaw(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  ExpectUntouched(Snapshot(folder.work), before);
}

constexpr const char* kOwnFile = "one of TUNEWERK's own files";

INSTANTIATE_TEST_SUITE_P(
    Lines, OutputKindTest,
    ::testing::Values(
        RefusedLine{{"--compress", "ODETOJOY", "ODETOJOY.exp"}, "whose name ends in .asc"},
        RefusedLine{{"--compress", "ODETOJOY", "TUNEWERK.CON"}, "whose name ends in .asc"},
        RefusedLine{{"--export-midi", "ODETOJOY", "ODETOJOY.exp"}, "whose name ends in .mid"},
        RefusedLine{{"--export-midi", "ODETOJOY", "Midiconv.set"}, "whose name ends in .mid"},
        RefusedLine{{"--export-midi", "ODETOJOY", "daisy.mid"}, "give --replace"},
        RefusedLine{{"--template", "ODETOJOY", "--pdf", "ODETOJOY.exp", "--printer", "/dev/null"},
                    "whose name ends in .pdf"},
        RefusedLine{{"--play", "ODETOJOY.asc", "--organ-port", "ODETOJOY.asc"}, kOwnFile},
        RefusedLine{{"--headless", "--organ-port", "TUNEWERK.CON"}, kOwnFile},
        RefusedLine{{"--headless", "--printer", "TUNEWERK.INI"}, kOwnFile},
        RefusedLine{{"--template", "ODETOJOY", "--printer", "ODETOJOY.exp", "--no-pdf"}, kOwnFile},
        RefusedLine{{"--template", "ODETOJOY", "--printer", "out.prn", "--no-pdf"}, kOwnFile},
        RefusedLine{{"--play", "ODETOJOY", "--organ-port", "copy.bin"}, "which this run reads"},
        RefusedLine{{"--headless", "--script", "play.script", "--printer", "play.script"},
                    "which this run reads"},
        RefusedLine{{"--play", "ODETOJOY", "--organ-port", "x.bin", "--printer", "x.bin"},
                    "the same file"},
        RefusedLine{{"--headless", "--script", "play.script", "--dump", "ODETOJOY.asc"}, kOwnFile}),
    testsupport::CaseName());

// A music file of the demo organ (B = 6): a header, then bars whose notes
// tell them apart.
std::string LongTune(int bars) {
  std::string file(385, '\0');
  const std::string title = "Long";
  file[0] = static_cast<char>(title.size());
  file.replace(1, title.size(), title);
  for (int i = 0; i < 320; ++i) file[62 + i] = 5;
  file[382] = 1;
  for (int b = 1; b <= bars; ++b) {
    std::string bar(48 * 6, '\0');
    bar[(b % 48) * 6 + b % 4] = static_cast<char>(1 << (b % 8));
    file += bar;
  }
  return file;
}

// A tune longer than the bar store: every reader takes its header and the
// bars the store holds, exactly as if the file ended there.
struct LongCase {
  const char* what;
  std::vector<std::string> args;
  const char* output;  // the file to compare with the run on the cut file
};

class LongTuneTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongTuneTest, ReadsTheBarsTheStoreHolds) {
  TempFolder longFolder, cutFolder;
  for (const TempFolder* f : {&longFolder, &cutFolder}) WithDemoOrgan(*f);
  longFolder.Write("LONG.exp", LongTune(8000));  // 2.3 MB
  cutFolder.Write("LONG.exp", LongTune(320));
  auto run = RunProgramRaw(longFolder, GetParam().args);
  auto cut = RunProgramRaw(cutFolder, GetParam().args);
  ASSERT_EQ(run.exitCode, 0) << GetParam().what << ": " << run.err;
  ASSERT_EQ(cut.exitCode, 0) << GetParam().what << ": " << cut.err;
  EXPECT_EQ(run.err.find("Out of memory"), std::string::npos) << run.err;
  EXPECT_EQ(longFolder.Read(GetParam().output), cutFolder.Read(GetParam().output))
      << GetParam().what;
  EXPECT_FALSE(longFolder.Read(GetParam().output).empty()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, LongTuneTest,
    ::testing::Values(
        LongCase{"compress", {"--compress", "LONG"}, "LONG.asc"},
        LongCase{"play", {"--play", "LONG.exp", "--organ-port", "port.bin"}, "port.bin"},
        LongCase{"template",
                 {"--template", "LONG", "--bars", "310:20", "--no-pdf", "--printer", "print.prn"},
                 "print.prn"},
        LongCase{"export", {"--export-midi", "LONG"}, "LONG.mid"}),
    testsupport::CaseName());

TEST(LongTune, InfoTellsItsBarsAndWhatOpens) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("LONG.exp", LongTune(8000));
  // By its name in the working folder, and by a path.
  for (const std::string& name : {std::string("LONG.exp"), (folder.work / "LONG.exp").string()}) {
    auto run = RunProgramRaw(folder, {"--info", name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("LONG.exp: music file, 2304385 bytes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Bars: 8000 of 48 columns"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("only the first 320 can be opened"), std::string::npos) << run.out;
  }
}

TEST(LongTune, TheEditorOpensTheFirstBarsOfALongTune) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("LONG.exp", LongTune(8000));
  // Picked, then left at once and saved: the first 320 bars are written.
  auto run = RunProgram(folder, {"key x", "key x", "key E", "key Enter", "key Esc", "key Enter",
                                 DumpLine(folder, "question"), "key N"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "question").Text(17, 16, 27), "Save   320 bars (Y or N)  ?");
}

// The import rewrites a whole file: one longer than any real music file is
// refused, never cut short without a word.
TEST(LongTune, TheImportRefusesAFileItCouldOnlyReadInPart) {
  TempFolder folder;
  WithDemoFiles(folder);
  folder.Write("OTHER.CON", DemoConfig());
  folder.Write("LONG.exp", LongTune(8000));
  auto run = RunProgramRaw(folder, {"--import", "OTHER.CON", "LONG.exp", "NEW", "--auto-fill"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("LONG.exp: Out of memory"), std::string::npos) << run.err;
  EXPECT_FALSE(folder.Exists("NEW.exp"));
}

// A reader that cannot read a music file at all never lets the editor open
// an empty tune under its name, which a save would write over the file.
TEST(UnreadableTune, TheEditorGoesBackToTheMenuAndTheFileStays) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("SHORT.exp", std::string(100, 'x'));  // shorter than a header
  auto run = RunProgram(
      folder, {"key x", "key x", "key E", "key Enter", DumpLine(folder, "error"), "key x"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_TRUE(DumpAt(folder, "error").Shows("Disc read error 100"))
      << DumpAt(folder, "error").Row(12);
  EXPECT_EQ(run.dump.Text(21, 7, 26), "Press E  to Edit or create");
  EXPECT_EQ(folder.Read("SHORT.exp"), std::string(100, 'x'));
}

TEST(ConvertSummary, SaysWhenTheTuneIsLongerThanTheBarStore) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", DemoFile("Midiconv.set"));
  // One note held for 400 bars of 4/4 at 96 ticks a quarter note.
  const std::string track =
      std::string("\x00\x90\x48\x60\x89\xB0\x00\x80\x48\x40\x00\xFF\x2F\x00", 14);
  const std::string midi = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0E", 22) + track;
  folder.Write("long.mid", midi);
  auto run = RunProgramRaw(folder, {"--convert", "long.mid", "LONG"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("The tune has 401 bars; the bar store holds 320, so the editor, --play, "
                         "--compress and --template take only the first 320"),
            std::string::npos)
      << run.out;
}

// A configuration that --info calls damaged is refused by every command
// without the screens, with --info's words, and nothing is written.
struct DamagedCase {
  const char* what;
  std::string (*make)();
};

class DamagedConfigTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedConfigTest, EveryCommandRefusesItWithInfosMessage) {
  const std::vector<std::vector<std::string>> commands = {
      {"--compress", "ODETOJOY", "NEW.asc"},
      {"--play", "ODETOJOY.asc", "--organ-port", "port.bin"},
      {"--play", "ODETOJOY.exp", "--organ-port", "port.bin"},
      {"--template", "ODETOJOY", "--printer", "print.prn"},
      {"--convert", "daisy.mid", "NEW"},
      {"--export-midi", "ODETOJOY", "NEW.mid"},
      {"--import", "OTHER.CON", "ODETOJOY.exp", "NEW"},
  };
  TempFolder infoFolder;
  infoFolder.Write("TUNEWERK.CON", GetParam().make());
  auto info = RunProgramRaw(infoFolder, {"--info", "TUNEWERK.CON"});
  ASSERT_EQ(info.exitCode, 1) << info.err;
  ASSERT_NE(info.err.find("tunewerk: TUNEWERK.CON: damaged: "), std::string::npos) << info.err;
  for (const auto& args : commands) {
    TempFolder folder;
    WithDemoFiles(folder);
    folder.Write("TUNEWERK.CON", GetParam().make());
    folder.Write("OTHER.CON", DemoConfig());
    const auto before = Snapshot(folder.work);
    auto run = RunProgramRaw(folder, args);
    EXPECT_NE(run.exitCode, 0) << GetParam().what << ", " << args[0];
    EXPECT_NE(run.err.find(info.err), std::string::npos)
        << GetParam().what << ", " << args[0] << ": " << run.err;
    ExpectUntouched(Snapshot(folder.work), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, DamagedConfigTest,
                         ::testing::Values(DamagedCase{"120 bytes",
                                                       [] { return DemoConfig().substr(0, 120); }},
                                           DamagedCase{"more than 120 positions",
                                                       [] {
                                                         std::string c = DemoConfig();
                                                         c.replace(21, 24, std::string(24, '\xFF'));
                                                         return c;
                                                       }}),
                         testsupport::CaseName());

TEST(DamagedConfig, TheScreensStillStartOnAShortConfiguration) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.CON", DemoConfig().substr(0, 120));
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.dump.Text(21, 7, 26), "Press E  to Edit or create");
}

// A header with values no dialog gives (clock ticks 0, key 12, bar
// divisions 0): the commands repair it as the editor does.
std::string BadHeaderTune() {
  std::string file = LongTune(3);
  file[62 + 1] = 0;  // bar 2 has clock ticks of 0
  file[382] = 0;
  file[384] = 12;
  return file;
}

TEST(HeaderRepair, CompressGivesTheEditorsBytes) {
  TempFolder editorFolder, commandFolder;
  for (const TempFolder* f : {&editorFolder, &commandFolder}) {
    WithDemoOrgan(*f);
    f->Write("BAD.exp", BadHeaderTune());
  }
  // The editor: picked, the repair noticed, left, saved and compressed.
  auto edited = RunProgram(editorFolder, {"key x", "key x", "key E", "key Enter", "key x",
                                          "key Esc", "key Enter", "key Y", "key Y", "key N"});
  ASSERT_TRUE(editorFolder.Exists("BAD.asc")) << edited.err;
  auto run = RunProgramRaw(commandFolder, {"--compress", "BAD"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("BAD.exp: values of its header out of range are taken as the nearest"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(commandFolder.Read("BAD.asc"), editorFolder.Read("BAD.asc"));
  EXPECT_EQ(commandFolder.Read("BAD.exp"), BadHeaderTune());  // the file is only read
}

TEST(HeaderRepair, PlayNeverSendsADurationOf0) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("BAD.exp", BadHeaderTune());
  auto run = RunProgramRaw(folder, {"--play", "BAD.exp", "--organ-port", "port.bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string bytes = folder.Read("port.bin");
  const size_t record = 1 + 6;  // the demo organ: N = 6 port bytes
  ASSERT_EQ(bytes.size() % record, 0u);
  for (size_t at = 0; at < bytes.size(); at += record)
    EXPECT_NE(bytes[at], '\0') << "record " << at / record;
}

// A link planted at the name of a port, printer or MIDI-out file never
// empties the file it leads to; a link to a device is a device's name, and
// is taken.
struct SinkLinkCase {
  const char* what;
  std::vector<std::string> args;  // "link.bin" is the link
};

class SinkLinkTest : public ::testing::TestWithParam<SinkLinkCase> {};

TEST_P(SinkLinkTest, ALinkToAFileIsRefusedAndTheFileStays) {
  TempFolder folder, outside;
  WithDemoFiles(folder);
  outside.Write("outside.txt", "outside");
  fs::create_symlink(outside.work / "outside.txt", folder.work / "link.bin");
  auto run = RunProgramRaw(folder, GetParam().args);
  EXPECT_NE(run.exitCode, 0) << GetParam().what;
  EXPECT_NE(run.err.find("link.bin: a link to a file, not to a device: name the file itself"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(outside.Read("outside.txt"), "outside") << GetParam().what;

  // The same command through a link to a device plays.
  fs::remove(folder.work / "link.bin");
  fs::create_symlink("/dev/null", folder.work / "link.bin");
  run = RunProgramRaw(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 0) << GetParam().what << ": " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, SinkLinkTest,
    ::testing::Values(
        SinkLinkCase{"organ port", {"--play", "ODETOJOY.asc", "--organ-port", "link.bin"}},
        SinkLinkCase{"printer", {"--template", "ODETOJOY", "--printer", "link.bin", "--no-pdf"}},
        SinkLinkCase{
            "MIDI out",
            {"--play", "ODETOJOY.asc", "--organ-midi", "link.bin", "--organ-tick-ms", "1"}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// A play whose organ port takes nothing ends with the error and exit 1.
class PlayNotSentTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayNotSentTest, EndsWithTheErrorAndExit1) {
  TempFolder folder;
  WithDemoFiles(folder);
  auto run = RunProgramRaw(folder, {"--play", GetParam(), "--organ-port", "/dev/full"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("tunewerk: --organ-port /dev/full: No space left on device"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(": the organ port took no more bytes"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Files, PlayNotSentTest, ::testing::Values("ODETOJOY.asc", "ODETOJOY.exp"),
                         [](const auto& info) {
                           return std::string(info.param).substr(9) == "asc" ? "Compressed"
                                                                             : "Music";
                         });

// A dump or picture aimed at a FIFO (or a device) is refused at once: the
// run never waits for a reader that may never come.
struct FifoCase {
  const char* what;
  bool onCommandLine;  // --dump, else a script line
  const char* verb;
  const char* message;
};

class DumpToFifoTest : public ::testing::TestWithParam<FifoCase> {};

TEST_P(DumpToFifoTest, IsRefusedWithExit2) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const fs::path fifo = folder.root / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string script = "key x\nkey x\n";
  std::vector<std::string> args = {"--headless", "--script", (folder.root / "s.txt").string()};
  if (GetParam().onCommandLine) {
    args.insert(args.end(), {"--dump", fifo.string()});
  } else {
    script += std::string(GetParam().verb) + " " + fifo.string() + "\n";
  }
  std::ofstream(folder.root / "s.txt") << script;
  auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
}

INSTANTIATE_TEST_SUITE_P(Targets, DumpToFifoTest,
                         ::testing::Values(FifoCase{"--dump", true, "", "it is not a regular file"},
                                           FifoCase{"dump line", false, "dump",
                                                    "script line 3: cannot write the dump"},
                                           FifoCase{"png line", false, "png",
                                                    "script line 3: cannot write the picture"}),
                         testsupport::CaseName());

}  // namespace
