// SPDX-License-Identifier: GPL-2.0-or-later
// The document viewer's reader: the document is read once, its lines cut to
// what a screen row shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "screen/document_viewer.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
  testsupport::TempFolder folder;
  testsupport::FreshMachine();
  platform::SetWorkingFolder(folder.work.string());
  folder.Write("TUNEWERK.doc", bytes);
  platform::DosFile file;
  platform::OpenRead(file, "TUNEWERK.doc");
  EXPECT_EQ(platform::TakeIoCode(), 0);
  const screen::Document document = screen::ReadDocument(file);
  platform::SetWorkingFolder(".");
  std::vector<std::string> lines;
  for (size_t i = 0; i < document.LineCount(); ++i) lines.emplace_back(document.Line(i));
  return lines;
}

struct ReaderCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class DocumentReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(DocumentReaderTest, Lines) {
  EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentReaderTest,
    ::testing::Values(
        ReaderCase{"Empty", "", {}},
        ReaderCase{"CrLfAndLf", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        ReaderCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
        ReaderCase{"EmptyLines", "\r\n\r\nx\r\n", {"", "", "x"}},
        ReaderCase{"EndsAtCtrlZ", "one\r\n\x1Anever shown\r\n", {"one"}},
        ReaderCase{"CutAt80", std::string(100, 'a') + "\r\nnext", {std::string(80, 'a'), "next"}},
        ReaderCase{"PcBytesKept", "\xB0\xDB\x01\r\n", {"\xB0\xDB\x01"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DocumentReader, AVeryLongLineIsHeldAsItsShownPart) {
  const std::vector<std::string> lines = LinesOf(std::string(3 * 1024 * 1024, 'x'));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(80, 'x'));
}

}  // namespace
