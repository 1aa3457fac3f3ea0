// SPDX-License-Identifier: GPL-2.0-or-later
// Alt+L on the headless machine: the questions, the exact printer stream, the
// current bar moving on, the file that stands in for the printer, and the
// error paths.
#include "printing/template_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

using testsupport::ScreenText;

namespace {

// A small organ: four notes and one control, each at its own hole of a
// keyplate of 5 holes spread over 50 printer units, margin marks 2 and 3.
// Character i of a line is then placed at 10 i + 2, the right-hand mark at 65.
constexpr int kWidths[] = {12, 22, 32, 42, 52, 65};

// The key that sounds in column c of bar b: a pattern that differs from bar to bar.
int KeyOf(int bar, int column) {
  return (bar + column) % 5;
}

std::string Settings(const std::string& vertical = std::string("\x1b"
                                                               "3\x14")) {
  return vertical;
}

// The printer's line for the holes given as five characters.
std::string Line(const std::string& holes) {
  const std::string cut = holes + ".";
  std::string s = ".";
  for (int i = 0; i < 6; ++i) {
    s += "\x1bX";
    s += static_cast<char>(kWidths[i]);
    s += '\0';
    s += cut[i];
  }
  return s + "\r\n";
}

std::string BarLines(int bar) {
  std::string s;
  for (int c = 0; c < 48; ++c) {
    std::string holes(5, ' ');
    holes[KeyOf(bar, c)] = '0';
    s += Line(holes);
  }
  return s;
}

// Streams compared without printing kilobytes of escape codes on a failure.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes, expected " << expected.size()
                                       << "; they differ from byte " << at;
}

class PrintTemplateTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;

  std::string PrinterPath() const { return (folder.root / "printer.out").string(); }
  std::string Printed() const { return testsupport::TempFolder::ReadPath(PrinterPath()); }

  // The machine with the keys, the organ above, every bar of the store filled
  // with its pattern, the work bar holding bar `current`.
  void Start(const std::vector<std::string>& keys, int current, bool toDevice = true) {
    testsupport::FreshMachine(keys);
    platform::SetWorkingFolder(folder.work.string());
    if (toDevice) platform::MutableOptions().printer = PrinterPath();
    platform::InitGraph();
    config::ResetConfig();
    config::ResetDerived();
    config::OrganConfig& c = config::gConfig;
    config::SetPrinterDefaults(c);
    c.ConfigName = "Five keys";
    for (int p : {0, 1, 2, 3, 144}) config::TogglePosition(c, p);
    c.KeyplateHoles = 5;
    c.HoleWidthFactor = 50;
    c.LeftMarginMark = 2;
    c.RightMarginMark = 3;
    for (int k = 1; k <= 5; ++k) c.KeyPositions[k - 1] = static_cast<int16_t>(k);
    config::CountConfiguration();
    config::DeriveTables();
    ASSERT_EQ(config::gDerived.ColumnBytes, 1);
    tune::ResetBarStore();
    tune::AllocateBars();
    tune::ResetTuneHeader();
    tune::gTuneName = "TUNE";
    printing::ResetTemplatePrint();
    for (int b = 1; b <= tune::gBarStore.BarCapacity; ++b)
      for (int col = 0; col < 48; ++col)
        tune::StoredBar(b)[col] = static_cast<uint8_t>(1 << KeyOf(b, col));
    tune::gCurrentBar = static_cast<int16_t>(current);
    tune::LoadWorkBar(current);
  }
};

std::vector<std::string> Answers(const std::string& spacing, const std::string& bars) {
  return {"type " + spacing, "key Enter", "type " + bars, "key Enter"};
}

// Row `row` of a screen dump (UTF-8, so texts are found, not counted) written while the dialog was
// up: the editor's redraw clears the dialog once the template is printed.
std::string DumpRow(const std::string& dump, int row) {
  size_t at = 0;
  for (int r = 0; r <= row; ++r) at = dump.find('\n', at) + 1;
  return dump.substr(at, dump.find('\n', at) - at);
}

TEST_F(PrintTemplateTest, TwoBarsFromBarFiveAndTheCurrentBarMovesOn) {
  std::vector<std::string> keys = Answers("20", "2");
  keys.insert(keys.begin() + 3, "dump " + (folder.work / "dialog.txt").string());
  Start(keys, 5);
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(Printed(), Settings() + BarLines(5) + BarLines(6)));
  EXPECT_EQ(tune::gCurrentBar, 7);
  EXPECT_EQ(tune::gWorkBar[0][0], 1 << KeyOf(7, 0));
  EXPECT_EQ(printing::gBarsToPrint, 2);
  const std::string dialog = folder.Read("dialog.txt");
  EXPECT_NE(DumpRow(dialog, 14).find(" SPACING FACTOR ALONG LENGTH OF PAPER ROLL"),
            std::string::npos);
  EXPECT_NE(DumpRow(dialog, 17).find(" How many bars, starting from current bar?"),
            std::string::npos);
  EXPECT_EQ(ScreenText(0, 29, 39), "Sent to the printer, full size TUNE.pdf");
  EXPECT_TRUE(folder.Exists("TUNE.pdf"));
}

TEST_F(PrintTemplateTest, TheCutFileForALaserGoesBesideThePdf) {
  Start(Answers("20", "2"), 5);
  printing::PrintTemplate();
  EXPECT_EQ(ScreenText(0, 29, 50), "Sent to the printer, full size TUNE.pdf, TUNE.svg ");
  const std::string svg = folder.Read("TUNE.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // Two bars of 48 columns of 2.35 mm, with 30 mm of lead: one page of A4's 297 mm.
  EXPECT_NE(svg.find("width=\"297mm\""), std::string::npos) << svg.substr(0, 300);
}

// A book whose holes run into each other makes no cut file; the template
// is printed all the same.
TEST_F(PrintTemplateTest, NoCutFileOfABookWhoseHolesTouch) {
  Start(Answers("20", "2"), 5);
  config::ResetProfile();
  config::gProfile.Book.HoleWidth = {5, true, 2};
  printing::PrintTemplate();
  EXPECT_EQ(ScreenText(0, 29, 61),
            "Sent to the printer, full size TUNE.pdf; no SVG: the book: th");
  EXPECT_FALSE(folder.Exists("TUNE.svg"));
  EXPECT_TRUE(SameBytes(Printed(), Settings() + BarLines(5) + BarLines(6)));
}

TEST_F(PrintTemplateTest, BarsPastTheStoreAreNeverPrinted) {
  Start(Answers("20", "5"), 318);
  ASSERT_EQ(tune::gBarStore.BarCapacity, 320);
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(Printed(), Settings() + BarLines(318) + BarLines(319) + BarLines(320)));
  EXPECT_EQ(tune::gCurrentBar, 320);
}

TEST_F(PrintTemplateTest, EditsToTheCurrentBarArePrintedAndKept) {
  Start(Answers("20", "1"), 3);
  tune::gWorkBar[0][0] = 0x11;  // the first note and the control, not stored yet
  printing::PrintTemplate();
  const std::string printed = Printed();
  EXPECT_EQ(printed.substr(Settings().size(), Line("0   0").size()), Line("0   0"));
  EXPECT_EQ(tune::StoredBar(3)[0], 0x11);
  EXPECT_EQ(tune::gCurrentBar, 4);
}

TEST_F(PrintTemplateTest, WithoutAPrinterTheTemplateGoesToTunePrn) {
  Start(Answers("20", "1"), 1, false);
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(folder.Read("TUNE.PRN"), Settings() + BarLines(1)));
  EXPECT_EQ(ScreenText(0, 29, 41), "Template in TUNE.PRN, full size TUNE.pdf,");
  // The next print replaces it.
  Start(Answers("20", "1"), 2, false);
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(folder.Read("TUNE.PRN"), Settings() + BarLines(2)));
}

TEST_F(PrintTemplateTest, SpacingFactorAndBarCountLastForTheRun) {
  Start(Answers("30", "2"), 1);
  printing::PrintTemplate();
  EXPECT_EQ(config::gConfig.RollSpacingFactor, 30);
  const std::string vertical =
      "\x1b"
      "3\x1e";
  EXPECT_TRUE(SameBytes(Printed(), vertical + BarLines(1) + BarLines(2)));
  // Later in the run (keys typed ahead would stop the first print): both
  // answers are kept, so Enter and Enter print 2 bars again at 30.
  testsupport::FreshMachine({"key Enter", "key Enter"});
  platform::SetWorkingFolder(folder.work.string());
  platform::MutableOptions().printer = PrinterPath();
  platform::InitGraph();
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(Printed(), vertical + BarLines(3) + BarLines(4)));
  EXPECT_EQ(tune::gCurrentBar, 5);
}

TEST_F(PrintTemplateTest, InitialisationSequenceAndADecimalVerticalSequence) {
  Start(Answers("20", "1"), 1);
  config::gConfig.PrinterInitSeq = "@";
  config::gConfig.VerticalSpacingSeq = "A.";
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(Printed(), std::string("\x1b@\x1b"
                                               "A 20") +
                                       BarLines(1)));
}

TEST_F(PrintTemplateTest, AKeyEndsPrintingBeforeTheNextLine) {
  std::vector<std::string> keys = Answers("20", "3");
  keys.push_back("key x");
  Start(keys, 2);
  printing::PrintTemplate();
  EXPECT_TRUE(SameBytes(Printed(), Settings()));
  EXPECT_EQ(tune::gCurrentBar, 2);
  EXPECT_TRUE(platform::KeyWaiting());  // left for the editor to throw away
  EXPECT_EQ(ScreenText(0, 29, 16), "Stopped by key. ");
}

TEST_F(PrintTemplateTest, AnErrorOnTheSettingsIsShownAndNothingIsPrinted) {
  std::vector<std::string> keys = Answers("20", "2");
  keys.push_back("dump " + (folder.work / "message.txt").string());
  keys.push_back("key Enter");  // dismisses the message
  Start(keys, 4);
  platform::MutableOptions().printer = "/dev/full";  // takes no byte
  printing::PrintTemplate();
  EXPECT_NE(DumpRow(folder.Read("message.txt"), 23).find(" Press a key to continue"),
            std::string::npos);
  EXPECT_EQ(platform::PrinterBytesSent(), 0);
  EXPECT_EQ(tune::gCurrentBar, 4);
  EXPECT_EQ(ScreenText(0, 29, 15), "Nothing printed");
}

TEST_F(PrintTemplateTest, AFailedPositioningDropsTheLineAndTheNextMarkMeetsTheError) {
  // The disc takes the settings (3 bytes), the mark, the first position and
  // its character (9), then no 4-byte sequence: the second position fails,
  // the rest of the line is dropped without a word, CR LF still fits (11),
  // and the mark of the second line meets the error.
  Start(Answers("20", "1"), 1, false);
  platform::MutableOptions().diskSpace = 11;
  EXPECT_THROW(printing::PrintTemplate(), platform::ScriptUsedUp);  // waits on the message
  EXPECT_EQ(ScreenText(2, 23, 44), "Disc write error 101 Press a key to continue");
  EXPECT_EQ(platform::PrinterBytesSent(), 11);
  EXPECT_FALSE(folder.Exists("TUNE.PRN"));  // a file stopped by an error is not put in place
  EXPECT_EQ(tune::gCurrentBar, 1);
}

TEST_F(PrintTemplateTest, ALongPrintRunsToItsEndAfterTheScriptIsUsedUp) {
  // 40 bars poll for keys 1920 times with no script left; the bytes going to
  // the printer show the headless machine that the program is at work.
  Start(Answers("20", "40"), 1);
  printing::PrintTemplate();
  EXPECT_EQ(tune::gCurrentBar, 41);
  EXPECT_EQ(Printed().size(), Settings().size() + 40 * BarLines(1).size());
}

// The printer defaults (56 holes over 800 units, margins 10 and 10, "3,"
// and "X,") with organs of 40, 56 and 60 used notes in key order, in
// absolute and relative mode. Column 0 of bar 1 sounds the first and the
// last used key; the other columns are silent.
struct DefaultsCase {
  int usedKeys;
  char mode;
  std::string lineStart;  // the mark and the first two positions
  std::string lineEnd;    // the last position, the right-hand mark, CR LF
};

class DefaultSettingsTest : public ::testing::TestWithParam<DefaultsCase> {
 protected:
  testsupport::TempFolder folder;
};

TEST_P(DefaultSettingsTest, ExactStreamOfTheFirstBar) {
  const DefaultsCase& k = GetParam();
  testsupport::FreshMachine(Answers("20", "1"));
  platform::SetWorkingFolder(folder.work.string());
  platform::InitGraph();
  config::ResetConfig();
  config::ResetDerived();
  config::OrganConfig& c = config::gConfig;
  config::SetPrinterDefaults(c);
  c.HorizontalSpacingMode = static_cast<uint8_t>(k.mode);
  for (int p = 0; p < k.usedKeys; ++p) config::TogglePosition(c, p);
  for (int n = 1; n <= k.usedKeys; ++n) c.KeyPositions[n - 1] = static_cast<int16_t>(n);
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ResetTuneHeader();
  tune::gTuneName = "TUNE";
  printing::ResetTemplatePrint();
  tune::gCurrentBar = 1;
  tune::LoadWorkBar(1);
  const int last = k.usedKeys - 1;
  tune::gWorkBar[0][0] = 1;
  tune::gWorkBar[0][last / 8] |= static_cast<uint8_t>(1 << (last % 8));
  printing::PrintTemplate();

  const std::string stream = folder.Read("TUNE.PRN");
  const int len = std::min(k.usedKeys, 56) + 1;
  const size_t lineSize = 1 + 5 * len + 2;
  ASSERT_EQ(stream.size(), 3 + 48 * lineSize);
  EXPECT_EQ(stream.substr(0, 3), std::string("\x1b"
                                             "3\x14"));
  const std::string first = stream.substr(3, lineSize);
  EXPECT_EQ(first.substr(0, k.lineStart.size()), k.lineStart);
  EXPECT_EQ(first.substr(lineSize - k.lineEnd.size()), k.lineEnd);
  // A silent column: blanks at every position between the two marks.
  const std::string silent = stream.substr(3 + lineSize, lineSize);
  for (int i = 1; i < len; ++i) EXPECT_EQ(silent[5 * i], ' ') << i;
  EXPECT_EQ(silent.substr(lineSize - 3), ".\r\n");
}

std::string B(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, DefaultSettingsTest,
    ::testing::Values(
        // w = 24 and 39 for positions 1 and 2; 834 = 66 + 3 x 256 for the mark at 57.
        DefaultsCase{56, 'A', B({'.', 27, 'X', 24, 0, '0', 27, 'X', 39, 0, ' '}),
                     B({27, 'X', 42, 3, '0', 27, 'X', 66, 3, '.', 13, 10})},
        // Steps: 14 + 10, then 29 - 14 + 10; the mark 814 - 800 + 10 + 10.
        DefaultsCase{56, 'R', B({'.', 27, 'X', 24, 0, '0', 27, 'X', 25, 0, ' '}),
                     B({27, 'X', 24, 0, '0', 27, 'X', 34, 0, '.', 13, 10})},
        // Keys 57 to 60 are cut: position 56 is silent, the mark still at 57.
        DefaultsCase{60, 'A', B({'.', 27, 'X', 24, 0, '0'}),
                     B({27, 'X', 42, 3, ' ', 27, 'X', 66, 3, '.', 13, 10})},
        // 40 keys: position 40 at 571 + 10, the mark at 41: 586 + 10 + 10.
        DefaultsCase{40, 'A', B({'.', 27, 'X', 24, 0, '0'}),
                     B({27, 'X', 69, 2, '0', 27, 'X', 94, 2, '.', 13, 10})}),
    [](const auto& info) {
      return std::to_string(info.param.usedKeys) + "keys" + std::string(1, info.param.mode);
    });

}  // namespace

namespace {

// What the bottom line says when a template is done, with a tune name of
// eight letters, the longest a tune has: each fits the line whole.
struct BottomLineCase {
  const char* name;
  bool toDevice;
  bool stopped;
  const char* line;
};

void PrintTo(const BottomLineCase& c, std::ostream* os) {
  *os << c.name;
}

class TemplateBottomLineTest : public PrintTemplateTest,
                               public ::testing::WithParamInterface<BottomLineCase> {};

TEST_P(TemplateBottomLineTest, FitsTheLineWithTheLongestNames) {
  const BottomLineCase& c = GetParam();
  std::vector<std::string> keys = Answers("20", "3");
  if (c.stopped) keys.push_back("key x");
  Start(keys, 2, c.toDevice);
  tune::gTuneName = "ODETOJOY";
  printing::PrintTemplate();
  const std::string line = c.line;
  ASSERT_LE(line.size(), 79u);
  EXPECT_EQ(ScreenText(0, 29, 79), line + std::string(79 - line.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, TemplateBottomLineTest,
    ::testing::Values(
        BottomLineCase{"ToTheFile", false, false,
                       "Template in ODETOJOY.PRN, full size ODETOJOY.pdf, ODETOJOY.svg"},
        BottomLineCase{"ToTheFileStopped", false, true,
                       "Stopped by key. Template in ODETOJOY.PRN, full size ODETOJOY.pdf, "
                       "ODETOJOY.svg"},
        BottomLineCase{"ToThePrinter", true, false,
                       "Sent to the printer, full size ODETOJOY.pdf, ODETOJOY.svg"},
        BottomLineCase{"ToThePrinterStopped", true, true,
                       "Stopped by key. Sent to the printer, full size ODETOJOY.pdf, "
                       "ODETOJOY.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
