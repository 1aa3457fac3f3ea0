// SPDX-License-Identifier: GPL-2.0-or-later
// APrint books read from small hand-written files: each kind of track, the
// older namespaces, damage named (holes on missing tracks, negative and huge
// times, unreadable numbers), unknown elements counted, and documents that
// are refused whole (not a book, entity bombs, external entities, deep
// nesting). Then a book written and read back is the same book.
#include "exchange/book_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_names.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

const std::string kNs2016 = "http://barrelorgandiscovery.org/virtualbook/2016";
const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// A book of the namespace ns: a scale with the given definition extras and
// tracks, the holes, and whatever follows them.
std::string BookText(const std::string& ns, const std::string& tracks, const std::string& holes,
                     const std::string& after = "", const std::string& definitionTail = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<virtualBook xmlns=\"" + ns +
         "\" xmlns:xsi=\"" + kXsi + "\" title=\"Waltz &amp; Polka\">\n" +
         "<scale name=\"Test 4\"><infos><contact>me</contact><state>ok</state>"
         "<description>four tracks</description></infos><definition>"
         "<speed>60</speed><width>110</width><firsttrackdistance>9.95</firsttrackdistance>"
         "<intertrackdistance>3.85</intertrackdistance><defaulttrackheight>3</defaulttrackheight>"
         "<tracks>" +
         tracks + "</tracks><scaletype>BOOK</scaletype>" + definitionTail +
         "</definition></scale><holes>" + holes + "</holes>" + after + "</virtualBook>\n";
}

const std::string kTwoNotes =
    "<track xsi:type=\"TrackNoteDef\"><no>0</no><note>A#3</note></track>"
    "<track xsi:type=\"TrackNoteDef\"><no>1</no><note>C5</note></track>";
const std::string kTwoHoles =
    "<hole timestamp=\"500000\" length=\"250000\" track=\"1\"/>"
    "<hole timestamp=\"0\" length=\"100000\" track=\"0\"/>";

struct Case {
  const char* name;
  std::string text;
  bool readable;
  std::string error;    // in the refusal
  std::string problem;  // in one of the problems ("" none)
  int year;
  size_t tracks;
  size_t holes;
  int unknown;
};

std::vector<Case> Cases() {
  const std::string bomb =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "]>\n<virtualBook xmlns=\"" +
      kNs2016 + "\" title=\"&e;\"/>\n";
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE virtualBook [<!ENTITY secret SYSTEM "
      "\"file:///etc/passwd\">]>\n<virtualBook xmlns=\"" +
      kNs2016 + "\" title=\"&secret;\"/>\n";
  const std::string network =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE virtualBook SYSTEM \"http://example.com/book.dtd\">\n"
      "<virtualBook xmlns=\"" +
      kNs2016 + "\" title=\"x\"/>\n";
  std::string deep = "<virtualBook xmlns=\"" + kNs2016 + "\">";
  for (int i = 0; i < 100; ++i) deep += "<a>";
  for (int i = 0; i < 100; ++i) deep += "</a>";
  deep += "</virtualBook>";
  return {
      {"two notes", BookText(kNs2016, kTwoNotes, kTwoHoles), true, "", "", 2016, 2, 2, 0},
      {"every kind of track",
       BookText(kNs2016,
                kTwoNotes +
                    "<track xsi:type=\"TrackDrum\"><no>2</no><delay>1.5</delay>"
                    "<fixedlength>4</fixedlength><mididef>BASS_DRUM_1</mididef></track>"
                    "<track xsi:type=\"TrackRegisterControlStartDef\"><no>3</no>"
                    "<pipestopsetname>MELODY</pipestopsetname><pipestopnameinset>VIOLIN"
                    "</pipestopnameinset></track>"
                    "<track xsi:type=\"TrackRegisterControlResetDef\"><no>4</no>"
                    "<resetall>true</resetall></track>",
                "<hole timestamp=\"0\" length=\"1000\" track=\"2\"/>"),
       true, "", "", 2016, 5, 1, 0},
      {"2014 namespace", BookText("http://barrelorgandiscovery.org/virtualbook/2014", kTwoNotes, kTwoHoles),
       true, "", "", 2014, 2, 2, 0},
      {"2012 namespace", BookText("http://barrelorgandiscovery.org/virtualbook/2012", kTwoNotes, kTwoHoles),
       true, "", "", 2012, 2, 2, 0},
      {"unknown namespace", BookText("urn:other", kTwoNotes, kTwoHoles), true, "",
       "none of APrint's", 2016, 2, 2, 0},
      {"hole on a missing track",
       BookText(kNs2016, kTwoNotes, kTwoHoles + "<hole timestamp=\"0\" length=\"10\" track=\"7\"/>"),
       true, "", "hole 3 (track 7): the scale has no track 7", 2016, 2, 2, 0},
      {"huge timestamp",
       BookText(kNs2016, kTwoNotes,
                "<hole timestamp=\"9223372036854775807\" length=\"9223372036854775807\" track=\"0\"/>"),
       true, "", "hole 1 (track 0): it ends beyond 24 hours", 2016, 2, 0, 0},
      {"timestamp past a long", BookText(kNs2016, kTwoNotes, "<hole timestamp=\"99999999999999999999\" length=\"1\" track=\"0\"/>"),
       true, "", "hole 1: timestamp \"99999999999999999999\" is not a whole number", 2016, 2, 0, 0},
      {"negative time", BookText(kNs2016, kTwoNotes, "<hole timestamp=\"-5\" length=\"1\" track=\"0\"/>"),
       true, "", "hole 1 (track 0): a negative time -5", 2016, 2, 0, 0},
      {"unreadable number", BookText(kNs2016, kTwoNotes, "<hole timestamp=\"12x\" length=\"1\" track=\"0\"/>"),
       true, "", "hole 1: timestamp \"12x\" is not a whole number", 2016, 2, 0, 0},
      {"unreadable figure",
       [] {
         std::string t = BookText(kNs2016, kTwoNotes, kTwoHoles);
         t.replace(t.find("<speed>60"), 9, "<speed>fast");
         return t;
       }(),
       true, "", "<speed> \"fast\" is not a number", 2016, 2, 2, 0},
      {"unknown elements counted",
       BookText(kNs2016, kTwoNotes, kTwoHoles + "<slot/>",
                "<annotations xsi:type=\"LyricAnnotation\" timestamp=\"0\"/><extra/>",
                "<colour>red</colour>"),
       true, "", "", 2016, 2, 2, 4},
      {"unknown drum name",
       BookText(kNs2016, "<track xsi:type=\"TrackDrum\"><no>0</no><mididef>KAZOO</mididef></track>", ""),
       true, "", "track 0: <mididef> \"KAZOO\"", 2016, 0, 0, 0},
      {"entity bomb", bomb, false, "declares a document type", "", 0, 0, 0, 0},
      {"external entity", external, false, "declares a document type", "", 0, 0, 0, 0},
      {"external document type", network, false, "declares a document type", "", 0, 0, 0, 0},
      {"undeclared entity", "<virtualBook xmlns=\"" + kNs2016 + "\" title=\"&x;\"/>", false,
       "not well-formed", "", 0, 0, 0, 0},
      {"deep nesting", deep, false, "nest deeper than 64", "", 0, 0, 0, 0},
      {"not well-formed", "<virtualBook xmlns=\"" + kNs2016 + "\"><scale>", false, "not well-formed",
       "", 0, 0, 0, 0},
      {"empty file", "", false, "empty", "", 0, 0, 0, 0},
      {"not a book", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false,
       "its root element is <svg>", "", 0, 0, 0, 0},
  };
}

class BookFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(BookFileTest, ReadsWhatTheFileHolds) {
  const Case& c = GetParam();
  exchange::Book book;
  exchange::ReadReport report;
  std::string error;
  ASSERT_EQ(exchange::ReadBookFile(Bytes(c.text), book, report, error), c.readable) << error;
  if (!c.readable) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  std::string problems;
  for (const std::string& p : report.Problems) problems += p + "\n";
  if (c.problem.empty())
    EXPECT_TRUE(report.Problems.empty()) << problems;
  else
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
  EXPECT_EQ(book.Title, "Waltz & Polka");
  EXPECT_EQ(book.Year, c.year);
  EXPECT_EQ(book.Scale.Tracks.size(), c.tracks);
  EXPECT_EQ(book.Holes.size(), c.holes);
  EXPECT_EQ(report.UnknownElements, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(Books, BookFileTest, ::testing::ValuesIn(Cases()), testsupport::CaseName());

// The figures of a book: note names with middle C as C5, the drum's code,
// delay and fixed length, the register tracks, the holes in time order.
TEST(BookFile, TakesEveryFigure) {
  const std::string text = BookText(
      kNs2016,
      kTwoNotes +
          "<track xsi:type=\"ns:TrackDrum\" xmlns:ns=\"" + kNs2016 +
          "\"><no>2</no><delay>1.5</delay><fixedlength>4</fixedlength>"
          "<mididef>acoustic_snare</mididef></track>"
          "<track xsi:type=\"TrackRegisterControlResetDef\"><no>3</no>"
          "<resetpipestopsetname>BASS</resetpipestopsetname></track>",
      kTwoHoles,
      "<annotations xsi:type=\"TempoAnnotation\" timestamp=\"0\" beatlength=\"500000\"/>"
      "<annotations xsi:type=\"SignatureAnnotation\" timestamp=\"0\" numerator=\"3\" "
      "denominator=\"4\"/>",
      "<tracknb>6</tracknb><bookmovefromrighttoleft>true</bookmovefromrighttoleft>");
  exchange::Book book;
  exchange::ReadReport report;
  std::string error;
  ASSERT_TRUE(exchange::ReadBookFile(Bytes(text), book, report, error)) << error;
  EXPECT_TRUE(report.Problems.empty());
  const exchange::Scale& s = book.Scale;
  EXPECT_EQ(s.Name, "Test 4");
  EXPECT_EQ(s.Infos, "four tracks");
  EXPECT_EQ(*s.SpeedMmPerS, 60);
  EXPECT_EQ(*s.FirstTrackMm, 9.95);
  EXPECT_EQ(*s.TrackPitchMm, 3.85);
  EXPECT_EQ(*s.HoleWidthMm, 3);
  EXPECT_EQ(s.TrackCount, 6);
  EXPECT_TRUE(s.RightToLeft);
  ASSERT_EQ(s.Tracks.size(), 4u);
  EXPECT_EQ(s.Tracks[0].MidiNote, 46);  // A#3 of a book is A#2, MIDI 46
  EXPECT_EQ(s.Tracks[1].MidiNote, 60);
  EXPECT_EQ(s.Tracks[2].Kind, exchange::TrackKind::Drum);
  EXPECT_EQ(s.Tracks[2].MidiNote, 38);
  EXPECT_EQ(*s.Tracks[2].DelayMm, 1.5);
  EXPECT_EQ(*s.Tracks[2].LengthMm, 4);
  EXPECT_EQ(s.Tracks[3].Kind, exchange::TrackKind::RegisterReset);
  EXPECT_EQ(s.Tracks[3].RegisterSet, "BASS");
  ASSERT_EQ(book.Holes.size(), 2u);
  EXPECT_EQ(book.Holes[0].Track, 0);
  EXPECT_EQ(book.Holes[1].Timestamp, 500000);
  EXPECT_EQ(book.Holes[1].Length, 250000);
  ASSERT_EQ(book.Annotations.size(), 2u);
  EXPECT_EQ(book.Annotations[0].BeatLength, 500000);
  EXPECT_EQ(book.Annotations[1].Numerator, 3);
  EXPECT_EQ(book.Annotations[1].Denominator, 4);
}

// Damage beyond the first twenty problems is counted, not listed.
TEST(BookFile, CountsTheProblemsPastTwenty) {
  std::string holes;
  for (int i = 0; i < 25; ++i) holes += "<hole timestamp=\"0\" length=\"1\" track=\"9\"/>";
  exchange::Book book;
  exchange::ReadReport report;
  std::string error;
  ASSERT_TRUE(exchange::ReadBookFile(Bytes(BookText(kNs2016, kTwoNotes, holes)), book, report, error));
  ASSERT_EQ(report.Problems.size(), exchange::kMostNamedProblems + 1);
  EXPECT_EQ(report.Problems.back(), "and 5 more problems like these");
}

// What the writer makes, the reader takes back unchanged: every kind of
// track, register sets, awkward text, figures that are not round.
TEST(BookFile, WrittenBookReadsBackTheSame) {
  exchange::Book book;
  book.Title = "Tom & \"Jerry\" <live>";
  exchange::Scale& s = book.Scale;
  s.Name = "27 Raffin";
  s.Contact = "a@b";
  s.Infos = "line one\nline two";
  s.Rendering = "BOOK";
  s.WidthMm = 110;
  s.FirstTrackMm = 9.95;
  s.TrackPitchMm = 1.0 / 3.0;
  s.HoleWidthMm = 3;
  s.SpeedMmPerS = 61.5;
  s.TrackCount = 6;
  s.RightToLeft = true;
  s.PreferredViewInverted = true;
  s.PipeStopSets = {{"MELODY", {{"VIOLIN", true}, {"FLUTE", false}}}};
  using exchange::TrackKind;
  s.Tracks = {{0, TrackKind::Note, 46, "MELODY", "", false, {}, {}},
              {1, TrackKind::Note, 127, "", "", false, {}, {}},
              {2, TrackKind::Drum, 36, "", "", false, 1.5, 4.25},
              {3, TrackKind::Drum, 20, "", "", false, {}, {}},
              {4, TrackKind::RegisterStart, 0, "MELODY", "VIOLIN", false, {}, 2.0},
              {5, TrackKind::RegisterReset, 0, "", "", true, 0.5, {}}};
  book.Holes = {{0, 1000, 0}, {0, 1000, 2}, {123456789, 42, 5}};
  exchange::Annotation tempo;
  tempo.Kind = exchange::AnnotationKind::Tempo;
  tempo.BeatLength = 428571;
  exchange::Annotation marker;
  marker.Kind = exchange::AnnotationKind::Marker;
  marker.Timestamp = 77;
  marker.Name = "Trio & coda";
  book.Annotations = {tempo, marker};

  const std::string text = exchange::WriteBook(book);
  exchange::Book back;
  exchange::ReadReport report;
  std::string error;
  ASSERT_TRUE(exchange::ReadBookFile(Bytes(text), back, report, error)) << error;
  EXPECT_TRUE(report.Problems.empty()) << report.Problems.front();
  EXPECT_EQ(report.UnknownElements, 0);
  EXPECT_EQ(exchange::WriteBook(back), text);
  EXPECT_EQ(back.Title, book.Title);
  EXPECT_EQ(back.Scale.Infos, s.Infos);
  EXPECT_EQ(*back.Scale.TrackPitchMm, 1.0 / 3.0);
  EXPECT_EQ(back.Scale.Tracks.size(), 6u);
  EXPECT_EQ(back.Scale.Tracks[3].MidiNote, 20);  // a code without a General MIDI name
  EXPECT_EQ(back.Holes.size(), 3u);
  EXPECT_EQ(back.Annotations[1].Name, "Trio & coda");
}

}  // namespace
