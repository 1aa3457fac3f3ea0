// SPDX-License-Identifier: GPL-2.0-or-later
// The document viewer, opened from the information page.
#include <gtest/gtest.h>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

std::string Document(int lines, int width) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "Line " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + line.size() % 26);
    text += line.substr(0, width) + "\r\n";
  }
  return text;
}

// The document's line shown on a screen row ("Line N ..."), 0 for a blank row.
int LineOnRow(const Dump& dump, int row) {
  std::string text = dump.Row(row);
  if (text.rfind("Line ", 0) != 0) return 0;
  return std::stoi(text.substr(5));
}

struct Viewer {
  TempFolder folder;
  RunResult run;
  // Opens the document from the information page, then the keys, each followed by a dump.
  Viewer(const std::string& document, const std::vector<std::string>& keys) {
    WithDemoOrgan(folder);
    folder.Write("TUNEWERK.doc", document);
    std::vector<std::string> script = {"key x", "key D", DumpLine(folder, "page0")};
    for (size_t i = 0; i < keys.size(); ++i) {
      script.push_back(keys[i]);
      script.push_back(DumpLine(folder, "page" + std::to_string(i + 1)));
    }
    run = RunProgram(folder, script);
  }
  Dump Page(int n) const { return DumpAt(folder, "page" + std::to_string(n)); }
};

TEST(DocumentViewer, TenLinesAndBlankRowsBelow) {
  Viewer v(Document(10, 10), {"key Down", "key PgDn"});
  for (int n = 0; n <= 2; ++n) {
    Dump page = v.Page(n);
    for (int row = 0; row < 10; ++row) EXPECT_EQ(LineOnRow(page, row), row + 1) << n;
    for (int row = 10; row <= 22; ++row) {
      EXPECT_EQ(page.Row(row), std::string(80, ' '));
      EXPECT_EQ(page.Attr(0, row), 0);
    }
  }
  Dump first = v.Page(0);
  EXPECT_EQ(first.Text(0, 0, 10), "Line 1 hij");
  EXPECT_EQ(first.Attr(0, 0), 15);
  std::string underscores(80, '_');
  EXPECT_EQ(first.Row(23), underscores);
  EXPECT_EQ(first.Attr(0, 23), 2);
  EXPECT_EQ(first.Text(5, 24, 64),
            "ACTIVE KEYS  Dn/Up Arrows & PgUp/PgDn. R repeat from start. Esc.");
  EXPECT_EQ(first.Attr(5, 24), 2);
}

TEST(DocumentViewer, ThirtyLinesPageDownAndUp) {
  Viewer v(Document(30, 30), {"key PgDn", "key PgDn", "key PgUp", "key Up", "key Down",
                              "key Down", "key r", "key Down", "key R"});
  EXPECT_EQ(LineOnRow(v.Page(0), 0), 1);
  EXPECT_EQ(LineOnRow(v.Page(0), 22), 23);
  Dump down = v.Page(1);
  EXPECT_EQ(LineOnRow(down, 0), 24);
  EXPECT_EQ(LineOnRow(down, 6), 30);
  EXPECT_EQ(LineOnRow(down, 7), 0);
  EXPECT_EQ(down.Attr(0, 7), 0);
  EXPECT_EQ(LineOnRow(v.Page(2), 0), 24);  // no further page
  EXPECT_EQ(LineOnRow(v.Page(3), 0), 1);   // back to the start
  EXPECT_EQ(LineOnRow(v.Page(4), 0), 1);   // Up on the first page stays
  EXPECT_EQ(LineOnRow(v.Page(5), 0), 2);
  EXPECT_EQ(LineOnRow(v.Page(6), 0), 3);
  EXPECT_EQ(LineOnRow(v.Page(7), 0), 1);  // r: from the first line again
  EXPECT_EQ(LineOnRow(v.Page(8), 0), 2);
  EXPECT_EQ(LineOnRow(v.Page(9), 0), 1);  // R likewise
}

TEST(DocumentViewer, LongLinesAreCutAt80) {
  Viewer v(Document(3, 100), {});
  Dump page = v.Page(0);
  EXPECT_EQ(LineOnRow(page, 0), 1);
  EXPECT_EQ(LineOnRow(page, 1), 2);  // not the rest of line 1
  EXPECT_EQ(LineOnRow(page, 2), 3);
  std::string full = Document(1, 100).substr(0, 80);
  EXPECT_EQ(page.Row(0), full);
}

TEST(DocumentViewer, EscLeavesAndStartUpGoesOn) {
  Viewer v(Document(30, 30), {"key PgDn", "key Esc"});
  EXPECT_EQ(v.Page(2).header, "mode 12h border 0");
  EXPECT_EQ(v.run.dump.Text(23, 3, 26), "TUNEWERK ----- Version 3.1");
}

TEST(DocumentViewer, FromTheMainMenuAndBackToIt) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.doc", Document(5, 20));
  auto run = RunProgram(folder, {"key x", "key x", "key d", DumpLine(folder, "doc"), "key Esc",
                                 DumpLine(folder, "menu"), "key q"});
  EXPECT_EQ(run.exitCode, 0);
  Dump doc = DumpAt(folder, "doc");
  EXPECT_EQ(doc.header, "mode 3 page 0 border 0");
  EXPECT_EQ(LineOnRow(doc, 0), 1);
  Dump menu = DumpAt(folder, "menu");
  EXPECT_EQ(menu.header, "mode 12h border 0");
  EXPECT_EQ(menu.Text(21, 11, 30), "Press D  to read Documentation");
}

TEST(DocumentViewer, MissingDocumentInTheMenuStaysOnTheGraphicsScreen) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "key x", "key D", DumpLine(folder, "msg"), "key x",
                                 "key q"});
  EXPECT_EQ(run.exitCode, 0);
  Dump msg = DumpAt(folder, "msg");
  EXPECT_EQ(msg.header, "mode 12h border 0");
  EXPECT_EQ(msg.Text(2, 23, 15), "File not found.");
}

}  // namespace
