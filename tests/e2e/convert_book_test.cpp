// SPDX-License-Identifier: GPL-2.0-or-later
// --convert of APrint books on the real binary: the demo's and every scale
// folder's tune exported as a book and converted back gives its music file;
// the same tune exported as MIDI converts to the same notes; a book's drum
// and register tracks land on the controls of their role and name, else of
// their order, and what finds none is said; --fit works on books as on MIDI
// files; a bad book is named and nothing is written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "support/test_names.h"

using namespace testsupport;

namespace {

constexpr size_t kHeader = 385;
constexpr size_t kTitle = 1, kConfigName = 41, kClockTicks = 62, kBarDivisions = 382,
                 kAllBarsTicks = 383, kKey = 384;

// The bits of a column byte that hold notes of an organ of that many notes
// before its controls (0: every bit).
int NoteBits(size_t byte, int notes) {
  const int first = static_cast<int>(byte) * 8;
  if (notes == 0 || first + 8 <= notes) return 0xFF;
  return first >= notes ? 0 : (1 << (notes - first)) - 1;
}

// What a music file converted from a book of the tune holds: the header as
// every conversion writes it where a book carries nothing (no configuration
// name, no all-bars ticks, the key of C), and a bar of fill after music
// whose last column sounds, as every conversion ends it.
std::string AsConverted(std::string tune, size_t columnBytes) {
  tune.replace(kConfigName, 21, std::string(21, '\0'));
  tune[kAllBarsTicks] = '\0';
  tune[kKey] = '\0';
  const std::string last = tune.substr(tune.size() - columnBytes);
  if (last != std::string(columnBytes, '\0')) tune += std::string(48 * columnBytes, '\0');
  return tune;
}

struct RoundTrip {
  const char* name;
  const char* folder;     // of the source tree
  const char* midi;       // converted into TUNE first; nullptr: the folder's ODETOJOY
  size_t columnBytes;
  bool exact;  // the book gives back every byte
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class BookRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BookRoundTrip, ExportedAndConvertedBackGivesTheMusicFile) {
  const RoundTrip& c = GetParam();
  TempFolder folder;
  CopySourceFolder(c.folder, folder);
  std::string tune = "ODETOJOY";
  if (c.midi != nullptr) {
    tune = "TUNE";
    folder.Write("in.mid", TempFolder::ReadPath(SourcePath(c.midi)));
    ASSERT_EQ(RunProgramRaw(folder, {"--convert", "in.mid", "TUNE.exp"}).exitCode, 0);
  }
  const std::string original = folder.Read(tune + ".exp");
  auto exported = RunProgramRaw(folder, {"--export-book", tune});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  auto back = RunProgramRaw(
      folder, {"--convert", tune + ".book", "BACK.exp", "--spreader", "48", "--leader", "0"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.err, "");
  EXPECT_NE(back.out.find("Converted " + tune + ".book into BACK.exp\n"), std::string::npos)
      << back.out;
  const std::string again = folder.Read("BACK.exp");
  EXPECT_TRUE(again == AsConverted(original, c.columnBytes)) << "the music file differs";
  if (c.exact) {
    EXPECT_TRUE(again == original) << "not every byte came back";
  }

  // The same tune as a MIDI file converts to the same notes and length; the
  // book alone keeps the registers, the title, the bars' clock ticks and the
  // measure (a MIDI export is of 4/4 bars), the MIDI file alone the key.
  ASSERT_EQ(RunProgramRaw(folder, {"--export-midi", tune, "out.mid"}).exitCode, 0);
  ASSERT_EQ(RunProgramRaw(folder, {"--convert", "out.mid", "FROMMIDI.exp"}).exitCode, 0);
  const std::string fromMidi = folder.Read("FROMMIDI.exp");
  ASSERT_EQ(fromMidi.size(), again.size());
  EXPECT_EQ(fromMidi[kKey], original[kKey]);
  EXPECT_EQ(fromMidi.substr(kConfigName, kClockTicks - kConfigName),
            again.substr(kConfigName, kClockTicks - kConfigName));
  EXPECT_EQ(again.substr(kTitle, kConfigName - kTitle),
            original.substr(kTitle, kConfigName - kTitle));
  EXPECT_EQ(again.substr(kClockTicks, 320), original.substr(kClockTicks, 320));
  const int notes = c.midi == nullptr ? 37 : 0;  // of the demo; a scale folder has no controls
  for (size_t at = kHeader; at < again.size(); ++at) {
    const int bits = NoteBits((at - kHeader) % c.columnBytes, notes);
    ASSERT_EQ(fromMidi[at] & bits, again[at] & bits) << "the notes differ at byte " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, BookRoundTrip,
    ::testing::Values(RoundTrip{"demo Ode to Joy", "examples/demo", nullptr, 6, false},
                      RoundTrip{"demo daisy", "examples/demo", "examples/demo/daisy.mid", 6, true},
                      RoundTrip{"demo two tracks in G", "examples/demo",
                                "fuzz/corpus/midi_reader/two_tracks.mid", 6, false},
                      RoundTrip{"20-note daisy", "examples/organs/20-note",
                                "examples/demo/daisy.mid", 5, true},
                      RoundTrip{"20-note-c daisy", "examples/organs/20-note-c",
                                "examples/demo/daisy.mid", 5, true},
                      RoundTrip{"26-note daisy", "examples/organs/26-note",
                                "examples/demo/daisy.mid", 5, true},
                      RoundTrip{"31-note daisy", "examples/organs/31-note",
                                "examples/demo/daisy.mid", 6, true}),
    CaseName());

const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

std::string BookText(const std::string& tracks, const std::string& holes,
                     const std::string& annotations) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<virtualBook xmlns=\"http://barrelorgandiscovery.org/virtualbook/2016\" "
         "xmlns:xsi=\"" +
         kXsi +
         "\" title=\"Polka für Ö\"><scale name=\"Small\"><definition><speed>60</speed>"
         "<width>100</width><firsttrackdistance>5</firsttrackdistance>"
         "<intertrackdistance>3</intertrackdistance><defaulttrackheight>2</defaulttrackheight>"
         "<tracks>" +
         tracks + "</tracks><scaletype>BOOK</scaletype></definition></scale><holes>" + holes +
         "</holes>" + annotations + "</virtualBook>\n";
}

std::string Track(int no, const std::string& type, const std::string& inner) {
  return "<track xsi:type=\"" + type + "\"><no>" + std::to_string(no) + "</no>" + inner +
         "</track>";
}

std::string Hole(int track, long long at, long long length) {
  return "<hole timestamp=\"" + std::to_string(at) + "\" length=\"" + std::to_string(length) +
         "\" track=\"" + std::to_string(track) + "\"/>";
}

const std::string kTempo =
    "<annotations xsi:type=\"TempoAnnotation\" timestamp=\"0\" beatlength=\"500000\"/>";

// The demo organ: notes at column places 0 to 36 (MIDI note m at 84 - m),
// its registers Violin and Flute pipes, its bass (36) and snare (38) drums
// at places 37 to 40.
TEST(ConvertBook, ControlTracksLandOnTheControlsOfTheirRoleAndNameElseOfTheirOrder) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string tracks =
      Track(0, "TrackNoteDef", "<note>C5</note>") +  // middle C, MIDI 60
      Track(1, "TrackDrum", "<mididef>ACOUSTIC_SNARE</mididef>") +
      Track(2, "TrackRegisterControlStartDef",
            "<pipestopsetname>R</pipestopsetname><pipestopnameinset>flute pipes"
            "</pipestopnameinset>") +
      Track(3, "TrackDrum", "<mididef>CRASH_CYMBAL_1</mididef>") +
      Track(4, "TrackRegisterControlResetDef", "<resetall>true</resetall>");
  std::string holes;
  for (int t = 0; t < 5; ++t) holes += Hole(t, 0, 500000);  // a quarter: 12 columns
  folder.Write("polka.book", BookText(tracks, holes, kTempo));
  auto run = RunProgramRaw(folder, {"--convert", "polka.book"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Converted polka.book into polka.exp\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Track 4 (reset of all registers): no silent control of this organ is "
                         "left for it; 1 hole left out\n"
                         "Clock ticks a bar from the book's tempo 4 (at 10 ms a clock tick)\n"),
            std::string::npos)
      << run.out;
  const std::string tune = folder.Read("polka.exp");
  ASSERT_EQ(tune.size(), kHeader + 48 * 6);
  // The title in the PC character set; 4 clock ticks for 41.7 ms a column.
  EXPECT_EQ(tune.substr(0, 14), std::string("\x0bPolka f\x81r \x99", 12) + std::string(2, '\0'));
  EXPECT_EQ(tune[kClockTicks], 4);
  // Middle C at place 24; the snare at 40 (control 4), the flute at 38
  // (control 2), the cymbal on the drum left, the bass drum at 39.
  std::string column(6, '\0');
  for (int p : {24, 38, 39, 40}) column[p / 8] = static_cast<char>(column[p / 8] | (1 << (p % 8)));
  std::string expected;
  for (int k = 0; k < 48; ++k) expected += k < 12 ? column : std::string(6, '\0');
  EXPECT_TRUE(tune.substr(kHeader) == expected) << "the columns differ";
}

// The arranging options take a book's notes as a MIDI file's: two notes
// above the organ come onto it an octave down with --fit, or each by
// octaves with --fold.
TEST(ConvertBook, FitAndFoldWorkOnABook) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string tracks = Track(0, "TrackNoteDef", "<note>C8</note>") +  // MIDI 96
                             Track(1, "TrackNoteDef", "<note>A#7</note>");  // 94
  folder.Write("high.book", BookText(tracks, Hole(0, 0, 500000) + Hole(1, 0, 500000), kTempo));
  auto plain = RunProgramRaw(folder, {"--convert", "high.book"});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.err, "tunewerk: high.book: failed to convert: no note reaches an organ note\n");
  auto fit = RunProgramRaw(folder, {"--convert", "high.book", "--fit"});
  ASSERT_EQ(fit.exitCode, 0) << fit.err;
  EXPECT_EQ(fit.out.rfind("Transposed -12 semitones to fit the organ: 2 of 2 notes on its notes\n",
                          0),
            0u)
      << fit.out;
  const std::string fitted = folder.Read("high.exp");
  auto fold = RunProgramRaw(folder, {"--convert", "high.book", "--fold"});
  ASSERT_EQ(fold.exitCode, 0) << fold.err;
  EXPECT_NE(fold.out.find("Notes folded by octaves 2\n"), std::string::npos) << fold.out;
  EXPECT_EQ(folder.Read("high.exp"), fitted);
  // Places 0 (C6) and 2 (A#5) for 12 columns.
  EXPECT_EQ(fitted[kHeader], 0x05);
}

struct BadBook {
  const char* name;
  std::string text;  // empty: no such file
  std::string err;
};

void PrintTo(const BadBook& c, std::ostream* os) {
  *os << c.name;
}

class ConvertBadBook : public ::testing::TestWithParam<BadBook> {};

TEST_P(ConvertBadBook, IsNamedAndNothingIsWritten) {
  const BadBook& c = GetParam();
  TempFolder folder;
  CopyDemoFolder(folder);
  folder.Write("BAD.exp", "the music file that was there");
  if (!c.text.empty()) folder.Write("bad.book", c.text);
  auto run = RunProgramRaw(folder, {"--convert", "bad.book"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(folder.Read("BAD.exp"), "the music file that was there");
}

INSTANTIATE_TEST_SUITE_P(
    Books, ConvertBadBook,
    ::testing::Values(
        BadBook{"no such file", "", "tunewerk: bad.book: File not found.\n"},
        BadBook{"not a book", "<?xml version=\"1.0\"?><score/>",
                "tunewerk: bad.book: cannot be read: not an APrint book: its root element is "
                "<score>, not <virtualBook>; not converted\n"},
        BadBook{"a hole on a track the scale lacks",
                BookText(Track(0, "TrackNoteDef", "<note>C5</note>"),
                         Hole(0, 0, 1000) + Hole(7, 0, 1000), kTempo),
                "tunewerk: bad.book: hole 2 (track 7): the scale has no track 7\n"
                "tunewerk: bad.book: the book is damaged (tunewerk --info bad.book): not "
                "converted\n"},
        BadBook{"a negative time",
                BookText(Track(0, "TrackNoteDef", "<note>C5</note>"), Hole(0, -5, 1000), kTempo),
                "tunewerk: bad.book: hole 1 (track 0): a negative time -5 µs\n"
                "tunewerk: bad.book: the book is damaged (tunewerk --info bad.book): not "
                "converted\n"},
        BadBook{"no holes",
                BookText(Track(0, "TrackNoteDef", "<note>C5</note>"), "", kTempo),
                "tunewerk: bad.book: failed to convert: the file has no notes\n"}),
    CaseName());

// An entity bomb is refused by the reader before anything is read.
TEST(ConvertBook, AnEntityBombIsNotRead) {
  TempFolder folder;
  CopyDemoFolder(folder);
  folder.Write("bomb.book",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\">"
               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<virtualBook title=\"&b;\"/>\n");
  auto run = RunProgramRaw(folder, {"--convert", "bomb.book"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("tunewerk: bomb.book: cannot be read: ", 0), 0u) << run.err;
  EXPECT_FALSE(folder.Exists("bomb.exp"));
}

}  // namespace
