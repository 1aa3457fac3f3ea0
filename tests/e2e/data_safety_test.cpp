// Files that a command must never destroy: the PDF through the safe save,
// outputs of their own kind, ports and printers that are no file of the
// program's own, long music files, damaged configurations, repaired headers
// and a play that cannot send.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

}  // namespace
