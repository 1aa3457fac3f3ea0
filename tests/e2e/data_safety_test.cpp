// Files that a command must never destroy: the PDF through the safe save,
// outputs of their own kind, ports and printers that are no file of the
// program's own, long music files, damaged configurations, repaired headers
// and a play that cannot send.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

namespace fs = std::filesystem;

std::string Demo(const std::string& name) {
  return TempFolder::ReadPath(SourcePath("examples/demo/" + name));
}

void WithDemoTune(const TempFolder& folder) {
  WithDemoOrgan(folder);
  folder.Write("ODETOJOY.exp", Demo("ODETOJOY.exp"));
}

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
                              1, "not a regular file"}));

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

// Every file of the folder, name and bytes, to tell that nothing was touched.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = fs::is_symlink(entry.path())
                                                  ? "-> " + fs::read_symlink(entry.path()).string()
                                                  : TempFolder::ReadPath(entry.path());
  return files;
}

void ExpectUntouched(const std::map<std::string, std::string>& after,
                     const std::map<std::string, std::string>& before) {
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " was changed";
  }
  for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was made";
}

void WithDemoFiles(const TempFolder& folder) {
  WithDemoTune(folder);
  for (const char* name : {"ODETOJOY.asc", "daisy.mid", "Midiconv.set"})
    folder.Write(name, Demo(name));
  folder.Write("play.script", "key q\n");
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
        RefusedLine{{"--template", "ODETOJOY", "--pdf", "ODETOJOY.exp", "--printer", "/dev/null"},
                    "whose name ends in .pdf"},
        RefusedLine{{"--play", "ODETOJOY.asc", "--organ-port", "ODETOJOY.asc"}, kOwnFile},
        RefusedLine{{"--headless", "--organ-port", "TUNEWERK.CON"}, kOwnFile},
        RefusedLine{{"--template", "ODETOJOY", "--printer", "ODETOJOY.exp", "--no-pdf"}, kOwnFile},
        RefusedLine{{"--template", "ODETOJOY", "--printer", "out.prn", "--no-pdf"}, kOwnFile},
        RefusedLine{{"--play", "ODETOJOY", "--organ-port", "copy.bin"}, "which this run reads"},
        RefusedLine{{"--headless", "--script", "play.script", "--printer", "play.script"},
                    "which this run reads"},
        RefusedLine{{"--play", "ODETOJOY", "--organ-port", "x.bin", "--printer", "x.bin"},
                    "the same file"},
        RefusedLine{{"--headless", "--script", "play.script", "--dump", "ODETOJOY.asc"},
                    kOwnFile}));

}  // namespace
