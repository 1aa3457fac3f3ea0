// SPDX-License-Identifier: GPL-2.0-or-later
// The organ profile reader: what good lines set, and what bad lines are named
// with, the defaults standing for them.
#include "config/organ_profile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using config::ControlRole;
using config::MidiSend;
using config::OrganProfile;
using config::ProfileProblem;

std::vector<ProfileProblem> Read(const std::string& text, OrganProfile& p, int controls = 4) {
  return config::ReadOrganProfile(text, controls, p);
}

TEST(OrganProfile, WithoutAFileEveryControlIsSilentWithoutAMidiMappingOfItsOwn) {
  const OrganProfile p = config::DefaultProfile();
  EXPECT_FALSE(p.Found);
  for (int n = 0; n < config::kProfileControls; ++n) {
    EXPECT_EQ(p.Controls[n].Role, ControlRole::Silent);
    EXPECT_FALSE(p.Controls[n].Midi.has_value());
  }
  EXPECT_EQ(p.Voice.Program, 19);
  EXPECT_EQ(p.Midi.MiddleC, 60);
  EXPECT_EQ(p.Midi.MiddleCLine, 0);
  EXPECT_EQ(p.Midi.Channel, 1);
  EXPECT_EQ(p.Midi.Baud, 0);
  EXPECT_EQ(config::ControlName(p, 3), "Control 3");
}

TEST(OrganProfile, TheExampleOfTheManualReadsWhole) {
  OrganProfile p;
  const auto problems = Read(
      "; the demo organ\r\n"
      "[control 1]\r\n"
      "role = register\r\n"
      "name = Trumpet\r\n"
      "program = 57\r\n"
      "\r\n"
      "[Control 2]\r\n"
      "role = drum\r\n"
      "name = Bass drum\r\n"
      "note = 36\r\n"
      "length = 80\r\n"
      "midi = cc 64 channel 2 on 100 off 5\r\n"
      "[voice]\r\n"
      "soundfont = /usr/share/sounds/sf2/TimGM6mb.sf2\r\n"
      "program = 20\r\n"
      "gain = 0.8\r\n"
      "[midi]\r\n"
      "channel = 3\r\n"
      "middle-c = 48\r\n"
      "baud = 31250\r\n"
      "[book]\r\n"
      "track-pitch = 3.5\r\n"
      "hole-shape = rounded\r\n"
      "start = right\r\n",
      p);
  EXPECT_TRUE(problems.empty()) << problems[0].Line << ": " << problems[0].Text;
  EXPECT_TRUE(p.Found);
  EXPECT_EQ(p.Controls[0].Role, ControlRole::Register);
  EXPECT_EQ(p.Controls[0].Name, "Trumpet");
  EXPECT_EQ(p.Controls[0].Program, 57);
  EXPECT_EQ(p.Controls[0].Line, 2);
  EXPECT_EQ(p.Controls[1].Role, ControlRole::Drum);
  EXPECT_EQ(config::ControlName(p, 2), "Bass drum");
  EXPECT_EQ(p.Controls[1].Note, 36);
  EXPECT_EQ(p.Controls[1].LengthMs, 80);
  ASSERT_TRUE(p.Controls[1].Midi.has_value());
  EXPECT_EQ(p.Controls[1].Midi->Kind, MidiSend::Controller);
  EXPECT_EQ(p.Controls[1].Midi->Number, 64);
  EXPECT_EQ(p.Controls[1].Midi->Channel, 2);
  EXPECT_EQ(p.Controls[1].Midi->On, 100);
  EXPECT_EQ(p.Controls[1].Midi->Off, 5);
  EXPECT_FALSE(p.Controls[0].Midi.has_value());
  EXPECT_EQ(p.Controls[2].Role, ControlRole::Silent);
  EXPECT_EQ(p.Voice.Soundfont, "/usr/share/sounds/sf2/TimGM6mb.sf2");
  EXPECT_EQ(p.Voice.Program, 20);
  EXPECT_DOUBLE_EQ(p.Voice.Gain, 0.8);
  EXPECT_EQ(p.Midi.Channel, 3);
  EXPECT_EQ(p.Midi.MiddleC, 48);
  EXPECT_EQ(p.Midi.MiddleCLine, 19);
  EXPECT_EQ(p.Midi.Baud, 31250);
  EXPECT_TRUE(p.Book.TrackPitch.Given);
  EXPECT_DOUBLE_EQ(p.Book.TrackPitch.Value, 3.5);
  EXPECT_EQ(p.Book.TrackPitch.Line, 22);
  EXPECT_FALSE(p.Book.Width.Given);
  EXPECT_EQ(p.Book.Shape, config::HoleShape::Rounded);
  EXPECT_EQ(p.Book.Start, config::MusicStart::Right);
  EXPECT_EQ(p.Book.Line, 21);
}

struct BadCase {
  const char* what;
  const char* text;
  int line;         // of the one problem
  const char* has;  // in its text
};

class ProfileProblems : public ::testing::TestWithParam<BadCase> {};

TEST_P(ProfileProblems, AreNamedWithTheirLineAndTheDefaultStands) {
  OrganProfile p;
  const auto problems = Read(GetParam().text, p);
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[1].Text);
  EXPECT_EQ(problems[0].Line, GetParam().line);
  EXPECT_NE(problems[0].Text.find(GetParam().has), std::string::npos) << problems[0].Text;
  // What the bad lines would have set keeps its default.
  EXPECT_EQ(p.Midi.MiddleC, 60);
  EXPECT_EQ(p.Voice.Program, 19);
}

INSTANTIATE_TEST_SUITE_P(
    OrganProfile, ProfileProblems,
    ::testing::Values(
        BadCase{"unknown key", "[control 1]\nrole = register\nprogram = 57\ncolour = red\n", 4,
                "unknown key `colour`"},
        BadCase{"bad program", "[control 1]\nrole = drum\nprogram = 128\n", 3,
                "program `128` is not 0 to 127"},
        BadCase{"program not a number", "[control 1]\nrole=drum\nprogram = 5x\n", 3,
                "program `5x`"},
        BadCase{"duplicate control",
                "[control 1]\nrole = register\nprogram = 57\n[control 1]\n"
                "program = 3\n",
                4, "[control 1] is given twice"},
        BadCase{"duplicate key", "[control 1]\nrole = register\nprogram = 57\nprogram = 3\n", 4,
                "`program` is given twice"},
        BadCase{"control the organ lacks", "[control 5]\nrole = drum\n", 1, "the organ has 4"},
        BadCase{"control 0", "[control 0]\nrole = drum\n", 1, "is not a control 1 to 48"},
        BadCase{"unknown role", "[control 2]\nrole = trumpet\n", 2, "role `trumpet`"},
        BadCase{"unknown section", "[organ]\nname = x\n", 1, "unknown section [organ]"},
        BadCase{"key before any section", "name = x\n", 1, "not in a section"},
        BadCase{"no equals sign", "[voice]\nprogram 20\n", 2, "not a [section] nor a key"},
        BadCase{"middle C out of range", "[midi]\nmiddle-c = 200\n", 2, "middle-c `200`"},
        BadCase{"channel 0", "[midi]\nchannel = 0\n", 2, "channel `0`"},
        BadCase{"baud too low", "[midi]\nbaud = 49\n", 2, "baud `49` is not 50 to 4000000"},
        BadCase{"baud not a number", "[midi]\nbaud = fast\n", 2, "baud `fast`"},
        BadCase{"bad midi form", "[control 1]\nmidi = pitch 3\n", 2, "midi `pitch 3`"},
        BadCase{"midi channel 17", "[control 1]\nmidi = note 36 channel 17\n", 2, "midi `note"},
        BadCase{"gain too high", "[voice]\ngain = 11\n", 2, "gain `11`"},
        BadCase{"gain not finite", "[voice]\ngain = nan\n", 2, "gain `nan`"},
        BadCase{"negative book figure", "[book]\ntrack-pitch = -3\n", 2, "track-pitch `-3`"},
        BadCase{"book hole shape", "[book]\nhole-shape = star\n", 2, "hole-shape `star`"},
        BadCase{"register without program", "[control 1]\nrole = register\n", 1,
                "without a program"},
        BadCase{"name too long", "[control 1]\nname = A name far too long for it\n", 2,
                "name must be"},
        BadCase{"unclosed head", "[control 1\nrole = drum\n", 1, "has no ]"},
        BadCase{"soundfont with a control character", "[voice]\nsoundfont = a\033[2J.sf2\n", 2,
                "holds a control character"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// One profile with each way of ending its lines: LF, CR LF, or a CR alone
// as old Mac editors end them. Every way reads the same values, and the
// problems come on the same lines.
struct LineEndCase {
  const char* what;
  std::vector<const char*> ends;  // taken in turn, line after line
};
void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.what;
}

class ProfileLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(ProfileLineEnds, ReadLineByLine) {
  const char* lines[] = {
      "; an organ", "[control 1]", "role = drum", "name = Bass", "colour = red", "",
      "[organ]",    "program = 4", "[midi]",      "channel = 3", "middle-c = 72"};
  std::string text;
  for (size_t i = 0; i < std::size(lines); ++i)
    text += std::string(lines[i]) + GetParam().ends[i % GetParam().ends.size()];
  OrganProfile p;
  const auto problems = Read(text, p);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(config::ProblemText(problems[0]),
            "TUNEWERK.INI line 5: unknown key `colour` in [control 1]");
  EXPECT_EQ(config::ProblemText(problems[1]),
            "TUNEWERK.INI line 7: unknown section [organ]: its keys are ignored");
  EXPECT_EQ(p.Controls[0].Role, ControlRole::Drum);
  EXPECT_EQ(p.Controls[0].Name, "Bass");
  EXPECT_EQ(p.Voice.Program, 19);  // the refused section's key is not taken
  EXPECT_EQ(p.Midi.Channel, 3);
  EXPECT_EQ(p.Midi.MiddleC, 72);
  EXPECT_EQ(p.Midi.MiddleCLine, 11);
}

INSTANTIATE_TEST_SUITE_P(OrganProfile, ProfileLineEnds,
                         ::testing::Values(LineEndCase{"LineFeed", {"\n"}},
                                           LineEndCase{"CarriageReturnLineFeed", {"\r\n"}},
                                           LineEndCase{"CarriageReturnAlone", {"\r"}},
                                           LineEndCase{"Mixed", {"\r", "\r\n", "\n"}}),
                         [](const auto& info) { return std::string(info.param.what); });

// A control's name in UTF-8: the letters and signs of the PC character set
// are taken as their PC bytes (as the screens show them); any other
// character, or bytes that are not UTF-8, is a problem, and the name stays
// "Control N".
struct NameCase {
  const char* what;
  const char* name;
  const char* taken;    // as the PC character set holds it; null: a problem
  const char* problem;  // its text
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what;
}

class ControlNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ControlNames, AreTakenInThePcCharacterSet) {
  OrganProfile p;
  const auto problems = Read(std::string("[control 2]\nname = ") + GetParam().name + "\n", p);
  if (GetParam().taken) {
    EXPECT_TRUE(problems.empty()) << problems[0].Text;
    EXPECT_EQ(p.Controls[1].Name, GetParam().taken);
    EXPECT_EQ(config::ControlName(p, 2), GetParam().taken);
  } else {
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(config::ProblemText(problems[0]),
              std::string("TUNEWERK.INI line 2: ") + GetParam().problem);
    EXPECT_EQ(config::ControlName(p, 2), "Control 2");
  }
}

INSTANTIATE_TEST_SUITE_P(
    OrganProfile, ControlNames,
    ::testing::Values(
        NameCase{"Ascii", "Bass drum", "Bass drum", nullptr},
        NameCase{"Umlaut", "Flöte", "Fl\x94te", nullptr},
        NameCase{"Accents", "Cor anglé à", "Cor angl\x82 \x85", nullptr},
        NameCase{"SignsAndGreek", "½ µ ß", "\xAB \xE6 \xE1", nullptr},
        // Twenty characters are twenty-five bytes of UTF-8.
        NameCase{"TwentyLetters", "ÜberÜberÜberÜberÜber",
                 "\x9A"
                 "ber\x9A"
                 "ber\x9A"
                 "ber\x9A"
                 "ber\x9A"
                 "ber",
                 nullptr},
        NameCase{"TwentyOneLetters", "ÜberÜberÜberÜberÜberx", nullptr,
                 "name must be 1 to 20 characters in [control 2]"},
        NameCase{"Euro", "Euro €", nullptr,
                 "name holds U+20AC, which is not a letter or sign of the PC character set, in "
                 "[control 2]"},
        NameCase{"Chinese", "笛", nullptr,
                 "name holds U+7B1B, which is not a letter or sign of the PC character set, in "
                 "[control 2]"},
        // The PC character set draws a note at the place of CR: not a name's.
        NameCase{"GlyphOfAControlCode", "Tune ♪", nullptr,
                 "name holds U+266A, which is not a letter or sign of the PC character set, in "
                 "[control 2]"},
        NameCase{"ControlCode",
                 "A\x07"
                 "B",
                 nullptr,
                 "name holds U+0007, which is not a letter or sign of the PC character set, in "
                 "[control 2]"},
        NameCase{"Latin1Bytes", "Fl\xF6te", nullptr, "name is not UTF-8 text in [control 2]"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OrganProfile, KeysOfARefusedSectionAreNotTaken) {
  OrganProfile p;
  const auto problems = Read("[control 1]\nrole = drum\n[control 1]\nrole = register\n", p);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(p.Controls[0].Role, ControlRole::Drum);
  Read("[control 9]\nrole = drum\n[control 2]\nrole = drum\n", p);
  EXPECT_EQ(p.Controls[1].Role, ControlRole::Drum);
  EXPECT_EQ(p.Controls[8].Role, ControlRole::Silent);
}

// Refused sections and taken ones in turn: only the keys of the refused are
// passed over, up to the next head.
TEST(OrganProfile, RefusedSectionsEndAtTheNextHead) {
  OrganProfile p;
  const auto problems = Read(
      "[x]\nprogram = 1\n[voice]\nprogram = 3\n[y]\nprogram = 4\n[midi]\n"
      "channel = 5\n[control 9]\nrole = drum\n[control 2]\nrole = drum\n",
      p);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].Line, 1);
  EXPECT_EQ(problems[1].Line, 5);
  EXPECT_EQ(problems[2].Line, 9);
  EXPECT_EQ(p.Voice.Program, 3);
  EXPECT_EQ(p.Midi.Channel, 5);
  EXPECT_EQ(p.Controls[1].Role, ControlRole::Drum);
}

// What a command writes of the problems: each byte as its PC character, so
// that the file's control bytes never reach the terminal as themselves.
struct ShownCase {
  const char* what;
  const char* value;  // of [voice] program
  const char* shown;  // in the line written
};
void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.what;
}

class CommandProblemText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(CommandProblemText, ShowsEveryByteAsItsPcCharacter) {
  OrganProfile p;
  const auto problems = Read(std::string("[voice]\nprogram = ") + GetParam().value + "\n", p);
  const std::vector<std::string> lines = config::CommandProblemLines(problems);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string("TUNEWERK.INI line 2: program `") + GetParam().shown +
                          "` is not 0 to 127 in [voice]");
  for (char ch : lines[0]) EXPECT_GE(static_cast<unsigned char>(ch), 32) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    OrganProfile, CommandProblemText,
    ::testing::Values(ShownCase{"TitleAndClearScreen", "\033]0;pwned\007\033[2J",
                                "\u2190]0;pwned\u2022\u2190[2J"},
                      ShownCase{"Delete", "1\177", "1\u2302"},
                      ShownCase{"EightBitControl", "\2332J", "\u00a22J"},
                      ShownCase{"PcLetters", "\201ber", "\u00fcber"},
                      // A value in UTF-8 is shown as written, where the
                      // PC character set has its characters.
                      ShownCase{"Utf8Letters", "Fl\xC3\xB6te", "Fl\u00f6te"},
                      ShownCase{"Utf8BeyondThePcSet", "\xE2\x82\xAC", "\u0393\u00e9\u00bc"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OrganProfile, ACommandWritesTwentyProblemsAndCountsTheRest) {
  for (int bad : {20, 21, 45}) {
    std::string text = "[voice]\n";
    for (int i = 0; i < bad; ++i) text += "colour" + std::to_string(i) + " = red\n";
    OrganProfile p;
    const std::vector<std::string> lines = config::CommandProblemLines(Read(text, p));
    ASSERT_EQ(lines.size(), bad == 20 ? 20u : 21u) << bad;
    EXPECT_EQ(lines[19], "TUNEWERK.INI line 21: unknown key `colour19` in [voice]");
    if (bad > 20) {
      EXPECT_EQ(lines[20], "TUNEWERK.INI: " + std::to_string(bad - 20) + " more problem" +
                               (bad == 21 ? "" : "s") +
                               "; tunewerk --info TUNEWERK.INI lists them all");
    }
  }
}

TEST(OrganProfile, HostileTextNeverCrashes) {
  OrganProfile p;
  std::string longLine = "[voice]\nsoundfont = " + std::string(5000, 'x') + "\nprogram = 3\n";
  auto problems = Read(longLine, p);
  EXPECT_EQ(p.Voice.Program, 3);
  EXPECT_EQ(p.Voice.Soundfont, "");
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0].Line, 2);
  problems = Read(std::string("[voice]\nprogram = 4\0x\n", 22), p);
  EXPECT_FALSE(problems.empty());
  problems = Read("", p);
  EXPECT_TRUE(problems.empty());
}

TEST(OrganProfile, PitchOfAPositionFollowsTheStaff) {
  config::MidiProfile m;
  EXPECT_EQ(config::MidiNoteOfPosition(41, m), 60);  // the ledger line between the staves
  EXPECT_EQ(config::MidiNoteOfPosition(29, m), 72);
  EXPECT_EQ(config::MidiNoteOfPosition(0, m), 101);
  m.MiddleC = 48;
  EXPECT_EQ(config::MidiNoteOfPosition(41, m), 48);
}

TEST(OrganProfile, ProblemTextNamesTheFileAndLine) {
  EXPECT_EQ(config::ProblemText({7, "unknown key `x` in [voice]"}),
            "TUNEWERK.INI line 7: unknown key `x` in [voice]");
  EXPECT_EQ(config::ProblemText({0, "Access denied."}), "TUNEWERK.INI: Access denied.");
  // A profile read by another name, as --info reads it.
  EXPECT_EQ(config::ProblemText({3, "unknown key `x` in [midi]"}, "old/organ.ini"),
            "old/organ.ini line 3: unknown key `x` in [midi]");
}

}  // namespace
