// SPDX-License-Identifier: GPL-2.0-or-later
// The field editors and the field help.
#include "screen/fields.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/backends.h"
#include "platform/dos_files.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "screen/field_help.h"
#include "screen/text.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

const std::string kShade = "\xB0";

std::string Shades(int n) {
  return std::string(static_cast<size_t>(n), '\xB0');
}

// The headless machine of the test, but keeping what one screen row showed at
// the moment each tone began: the refusal mark is only there while it sounds.
class ToneWatch : public platform::Backend {
 public:
  ToneWatch(platform::Backend* inner, int row) : inner_(inner), row_(row) {}
  void WaitForInput() override { inner_->WaitForInput(); }
  void Poll() override { inner_->Poll(); }
  void Delay(int milliseconds) override { inner_->Delay(milliseconds); }
  long long NowMs() override { return inner_->NowMs(); }
  bool SetTone(int hz) override {
    if (hz != 0) {
      rowsAtTone.push_back(testsupport::ScreenRow(row_));
      std::string attrs;
      for (int column = 0; column < platform::kColumns; ++column)
        attrs += static_cast<char>(testsupport::ScreenAttr(column, row_));
      attrsAtTone.push_back(attrs);
    }
    return inner_->SetTone(hz);
  }
  void Present() override { inner_->Present(); }
  void Shutdown(int exitCode) override { inner_->Shutdown(exitCode); }
  std::vector<std::string> rowsAtTone;
  std::vector<std::string> attrsAtTone;  // one byte a cell

 private:
  std::unique_ptr<platform::Backend> inner_;
  int row_;
};

ToneWatch& WatchedMachine(const std::vector<std::string>& script, int row) {
  testsupport::FreshMachine(script);
  auto* watch = new ToneWatch(platform::StartTestBackend(platform::GetOptions(), script), row);
  platform::SetBackend(watch);  // the machine owns it
  return *watch;
}

std::vector<std::pair<int, long long>> Tones() {
  std::vector<std::pair<int, long long>> tones;
  for (const auto& tone : platform::TonesSinceDump()) tones.emplace_back(tone.hz, tone.ms);
  return tones;
}

// Runs an editor on the script until it waits for a key the script no longer has.
template <typename Edit>
void UntilScriptUsedUp(Edit edit) {
  EXPECT_THROW(edit(), platform::ScriptUsedUp);
}

// --- EditNumber -----------------------------------------------------------

struct NumberShowCase {
  const char* name;
  int16_t value;
  std::vector<std::string> keys;
  std::string shown;  // the 8 cells from the field's column
};

class EditNumberShows : public ::testing::TestWithParam<NumberShowCase> {};

TEST_P(EditNumberShows, FieldCells) {
  const auto& c = GetParam();
  testsupport::FreshMachine(c.keys);
  screen::WriteAt("########", 10, 3, 2);
  int16_t value = c.value;
  UntilScriptUsedUp([&] { screen::EditNumber(value, 10, 3, 0, -32768, 32767); });
  EXPECT_EQ(ScreenText(10, 3, 8), c.shown);
  for (int column = 10; column < 10 + 7; ++column) EXPECT_EQ(ScreenAttr(column, 3), 7) << column;
  EXPECT_EQ(value, c.value);  // nothing stored before Enter
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditNumberShows,
    ::testing::Values(
        NumberShowCase{"Value", 800, {}, "800" + Shades(3) + " #"},
        NumberShowCase{"FirstDigitReplaces", 800, {"key 9"}, "9" + Shades(5) + " #"},
        NumberShowCase{"MinusStartsANumber", 800, {"key -"}, "-" + Shades(5) + " #"},
        NumberShowCase{"SevenWithoutShade", 800, {"type 1234567"}, "1234567 "},
        NumberShowCase{"EighthIgnored", 800, {"type 12345678"}, "1234567 "},
        NumberShowCase{"BackspaceEditsTheValue", 800, {"key Backspace"}, "80" + Shades(4) + " #"},
        NumberShowCase{
            "DigitAfterBackspaceReplaces", 800, {"key Backspace", "key 5"}, "5" + Shades(5) + " #"},
        NumberShowCase{"LettersIgnored", 800, {"type x7", "key Up"}, "7" + Shades(5) + " #"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditNumber, EnterStoresTheTypedNumber) {
  testsupport::FreshMachine({"key 9", "key Enter"});
  int16_t value = 800;
  screen::EditNumber(value, 40, 11, 0, 1, 6000);
  EXPECT_EQ(value, 9);
  EXPECT_TRUE(platform::TonesSinceDump().empty());
}

TEST(EditNumber, EnterKeepsAnAcceptableValue) {
  testsupport::FreshMachine({"key Enter"});
  int16_t value = 800;
  screen::EditNumber(value, 40, 11, 0, 1, 6000);
  EXPECT_EQ(value, 800);
}

TEST(EditNumber, AboveBoundsRefusedWithMarkAndToneThenOldValue) {
  ToneWatch& watch = WatchedMachine({"type 6001", "key Enter"}, 11);
  int16_t value = 800;
  UntilScriptUsedUp([&] { screen::EditNumber(value, 40, 11, 0, 1, 6000); });
  ASSERT_EQ(watch.rowsAtTone.size(), 1u);
  EXPECT_EQ(watch.rowsAtTone[0].substr(40, 7), Shades(2) + "no" + Shades(2) + " ");
  EXPECT_EQ(watch.attrsAtTone[0].substr(40, 7), std::string(6, '\x04') + '\x07');
  EXPECT_EQ(Tones(), (std::vector<std::pair<int, long long>>{{500, 700}}));
  EXPECT_EQ(ScreenText(40, 11, 7), "800" + Shades(3) + " ");
  EXPECT_EQ(ScreenAttr(40, 11), 7);
  EXPECT_EQ(value, 800);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> keys;  // from the value 50, bounds 1 to 100
};

class EditNumberRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EditNumberRefuses, ThenStartsAgainFromTheValue) {
  std::vector<std::string> script = GetParam().keys;
  script.push_back("key Enter");
  script.push_back("key 7");  // after the refusal the field is fresh again
  script.push_back("key Enter");
  testsupport::FreshMachine(script);
  int16_t value = 50;
  screen::EditNumber(value, 0, 0, 0, 1, 100);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Tones(), (std::vector<std::pair<int, long long>>{{500, 700}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditNumberRefuses,
                         ::testing::Values(RefusedCase{"Empty", {"key Backspace", "key Backspace"}},
                                           RefusedCase{"LoneMinus", {"key -"}},
                                           RefusedCase{"MinusAfterDigit", {"type 5-"}},
                                           RefusedCase{"DoubleMinus", {"type --5"}},
                                           RefusedCase{"BelowLeast", {"key 0"}},
                                           RefusedCase{"AboveGreatest", {"type 101"}},
                                           RefusedCase{"SevenDigits", {"type 9999999"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditNumber, NegativeWithinBounds) {
  testsupport::FreshMachine({"type -12", "key Enter"});
  int16_t value = 0;
  screen::EditNumber(value, 0, 0, 0, -100, 100);
  EXPECT_EQ(value, -12);
}

// --- EditByte -------------------------------------------------------------

struct EndingCase {
  const char* name;
  const char* key;
  uint8_t ending;
};

class EditByteEnds : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EditByteEnds, StoresAndReturnsTheKey) {
  testsupport::FreshMachine({"type 12", std::string("key ") + GetParam().key});
  uint8_t value = 40;
  EXPECT_EQ(screen::EditByte(value, 5, 5, 0, 0, 127), GetParam().ending);
  EXPECT_EQ(value, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditByteEnds,
    ::testing::Values(EndingCase{"Down", "Down", 80}, EndingCase{"Up", "Up", 72},
                      EndingCase{"Left", "Left", 75}, EndingCase{"Right", "Right", 77},
                      EndingCase{"Enter", "Enter", 13}, EndingCase{"Esc", "Esc", 27},
                      EndingCase{"F2", "F2", 2}, EndingCase{"F6", "F6", 6},
                      EndingCase{"LetterP", "P", 80}, EndingCase{"LetterH", "H", 72}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditByte, KeysThatEndNothingAreIgnored) {
  testsupport::FreshMachine({"key 3", "key F7", "key PgDn", "key x", "key Enter"});
  uint8_t value = 40;
  EXPECT_EQ(screen::EditByte(value, 5, 5, 0, 0, 127), 13);
  EXPECT_EQ(value, 3);
}

TEST(EditByte, RightAlignedBehindShades) {
  for (const auto& [value, shown] :
       {std::pair<uint8_t, std::string>{12, kShade + "12"}, {5, Shades(2) + "5"}, {127, "127"}}) {
    testsupport::FreshMachine();
    screen::WriteAt("####", 20, 4, 2);
    uint8_t v = value;
    UntilScriptUsedUp([&] { screen::EditByte(v, 20, 4, 0, 0, 255); });
    EXPECT_EQ(ScreenText(20, 4, 4), shown + "#") << int(value);  // no space after
    EXPECT_EQ(ScreenAttr(20, 4), 7);
  }
}

TEST(EditByte, HoldsThreeCharacters) {
  testsupport::FreshMachine({"type 1234"});
  uint8_t value = 0;
  UntilScriptUsedUp([&] { screen::EditByte(value, 0, 0, 0, 0, 255); });
  EXPECT_EQ(ScreenText(0, 0, 3), "123");
}

TEST(EditByte, EscWithABadNumberIsRefused) {
  ToneWatch& watch = WatchedMachine({"type 200", "key Esc"}, 5);
  uint8_t value = 40;
  UntilScriptUsedUp([&] { screen::EditByte(value, 5, 5, 0, 0, 127); });
  ASSERT_EQ(watch.rowsAtTone.size(), 1u);
  EXPECT_EQ(watch.rowsAtTone[0].substr(5, 3), kShade + "no");
  EXPECT_EQ(watch.attrsAtTone[0].substr(5, 3), std::string(3, '\x04'));
  EXPECT_EQ(Tones(), (std::vector<std::pair<int, long long>>{{500, 700}}));
  EXPECT_EQ(ScreenText(5, 5, 3), kShade + "40");
  EXPECT_EQ(value, 40);
}

// --- EditText ---------------------------------------------------------------

TEST(EditText, ShadesThenTheTextInWhite) {
  testsupport::FreshMachine();
  screen::WriteAt("#", 46, 11, 2);
  std::string text = "Not Named";
  UntilScriptUsedUp([&] { screen::EditText(text, 47, 11, 0); });
  EXPECT_EQ(ScreenText(46, 11, 22), " Not Named" + Shades(11) + " ");
  EXPECT_EQ(ScreenAttr(46, 11), 15);
  EXPECT_EQ(ScreenAttr(47, 11), 15);
  EXPECT_EQ(ScreenAttr(55, 11), 15);
  EXPECT_EQ(ScreenAttr(56, 11), 7);
  EXPECT_EQ(ScreenAttr(66, 11), 7);
}

struct TextCase {
  const char* name;
  std::vector<std::string> keys;
  std::string result;
};

class EditTextEnds : public ::testing::TestWithParam<TextCase> {};

TEST_P(EditTextEnds, WithTheTextAsTyped) {
  testsupport::FreshMachine(GetParam().keys);
  std::string text = "Not Named";
  screen::EditText(text, 47, 11, 0);
  EXPECT_EQ(text, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextEnds,
    ::testing::Values(
        TextCase{"EnterKeeps", {"key Enter"}, "Not Named"},
        TextCase{"FirstCharacterReplaces", {"type Demo", "key Enter"}, "Demo"},
        TextCase{"EscKeepsTypedText", {"type Demo", "key Esc"}, "Demo"},
        TextCase{"BackspaceEditsTheOldText", {"key Backspace", "key Enter"}, "Not Name"},
        TextCase{"BackspaceAfterTyping", {"type ab", "key Backspace", "key Enter"}, "a"},
        TextCase{"TwentyFirstReplacesTwentieth",
                 {"type ABCDEFGHIJKLMNOPQRST", "key U", "key Enter"},
                 "ABCDEFGHIJKLMNOPQRSU"},
        TextCase{"KeysWithoutCharacterIgnored", {"key Up", "key F5", "key Enter"}, "Not Named"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditText, FullFieldLeavesTheCursorOnItsLastCharacter) {
  testsupport::FreshMachine({"type ABCDEFGHIJKLMNOPQRST"});
  std::string text;
  UntilScriptUsedUp([&] { screen::EditText(text, 40, 15, 0); });
  EXPECT_EQ(ScreenText(40, 15, 20), "ABCDEFGHIJKLMNOPQRST");
  int column = 0, row = 0;
  platform::BiosCursor(column, row);
  EXPECT_EQ(column, 59);
  EXPECT_EQ(row, 15);
}

// --- EditChar ---------------------------------------------------------------

TEST(EditChar, FirstPrintableReplacesAndEnds) {
  testsupport::FreshMachine({"key Down", "key Backspace", "key r", "key x"});
  uint8_t ch = 'A';
  screen::EditChar(ch, 40, 19, 0);
  EXPECT_EQ(ch, 'r');
  EXPECT_EQ(screen::ReadKey(), 'x');  // nothing more was read
}

TEST(EditChar, EnterKeepsAndShowsInWhite) {
  testsupport::FreshMachine({"key Enter"});
  uint8_t ch = 'A';
  screen::EditChar(ch, 40, 19, 0);
  EXPECT_EQ(ch, 'A');
  EXPECT_EQ(ScreenText(40, 19, 1), "A");
  EXPECT_EQ(ScreenAttr(40, 19), 15);
}

// --- ShowHelp ---------------------------------------------------------------

TEST(ShowHelp, TopicZeroDoesNothing) {
  testsupport::FreshMachine({"key F1", "key Enter"});
  platform::BiosSetCursorShape(0x0607);
  const int shown = platform::Mouse().shown;
  int16_t value = 800;
  screen::EditNumber(value, 40, 11, 0, 1, 6000);
  EXPECT_EQ(value, 800);
  EXPECT_EQ(platform::Video().cursorShape, 0x0607);
  EXPECT_EQ(platform::Mouse().shown, shown);
}

TEST(ShowHelp, TopicWithoutPageOnTheTextScreenFlashesThePageAndReturns) {
  testsupport::FreshMachine({"type 12", "key F1"});
  platform::Video().pages[1].cells[0].ch = 'Z';  // the help page is cleared
  screen::WriteAt("CLOCK TICKS", 0, 0, 2);
  int16_t value = 7;
  UntilScriptUsedUp([&] { screen::EditNumber(value, 20, 10, 18, 1, 100); });
  EXPECT_EQ(platform::Video().activePage, 0);
  EXPECT_EQ(platform::Video().cursorShape, 0x01FB);
  EXPECT_EQ(platform::Video().pages[1].cells[0].ch, ' ');
  EXPECT_EQ(ScreenText(0, 0, 11), "CLOCK TICKS");
  EXPECT_EQ(ScreenText(20, 10, 7), "12" + Shades(4) + " ");  // the field goes on
  EXPECT_EQ(platform::TakeIoCode(), 0);  // the failed open is not reported later
}

TEST(ShowHelp, FieldGoesOnUnchangedAfterTheHelp) {
  testsupport::FreshMachine({"type 12", "key F1", "key 3", "key Enter"});
  int16_t value = 7;
  screen::EditNumber(value, 20, 10, 18, 1, 200);
  EXPECT_EQ(value, 123);
}

TEST(ShowHelp, OnTheGraphicsScreenOnlyThePointerAndCursorChange) {
  testsupport::FreshMachine();
  platform::Video().mode = platform::kGraphicsMode;
  platform::MouseShow();
  platform::MouseMoved(100, 50);
  screen::ShowHelp(18);
  EXPECT_EQ(platform::Video().activePage, 0);
  EXPECT_EQ(platform::Video().cursorShape, 0x01FB);
  EXPECT_EQ(platform::Mouse().shown, -1);  // hidden, and left hidden
  EXPECT_EQ(platform::Mouse().x, 100);
  EXPECT_EQ(platform::Mouse().y, 50);
}

TEST(ShowHelp, SecondPageIsLeftForTheFirst) {
  testsupport::FreshMachine();
  platform::BiosSelectPage(1);
  screen::ShowHelp(18);
  EXPECT_EQ(platform::Video().activePage, 1);
}

}  // namespace
