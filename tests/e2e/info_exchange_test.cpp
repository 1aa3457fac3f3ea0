// SPDX-License-Identifier: GPL-2.0-or-later
// --info on APrint books and scales, on the real binary: what a sound book
// and scale hold, their damage named on standard error with exit 1, and a
// book that declares entities refused without reading a byte they name.
#include <gtest/gtest.h>

#include <string>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

const std::string kBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<virtualBook xmlns=\"http://barrelorgandiscovery.org/virtualbook/2016\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" title=\"Waltz\">\n"
    "<scale name=\"Test 4\"><infos><contact/><state/><description/></infos><definition>\n"
    "<speed>60</speed><width>110</width><firsttrackdistance>9.95</firsttrackdistance>\n"
    "<intertrackdistance>3.85</intertrackdistance><defaulttrackheight>3</defaulttrackheight>\n"
    "<tracks>\n"
    "<track xsi:type=\"TrackNoteDef\"><no>0</no><note>A#3</note></track>\n"
    "<track xsi:type=\"TrackNoteDef\"><no>1</no><note>C5</note></track>\n"
    "<track xsi:type=\"TrackDrum\"><no>2</no><delay>1.5</delay><fixedlength>4</fixedlength>"
    "<mididef>BASS_DRUM_1</mididef></track>\n"
    "</tracks><scaletype>BOOK</scaletype><bookmovefromrighttoleft>true</bookmovefromrighttoleft>"
    "</definition></scale>\n"
    "<holes><hole timestamp=\"0\" length=\"500000\" track=\"0\"/>"
    "<hole timestamp=\"1500000\" length=\"500000\" track=\"1\"/>"
    "<hole timestamp=\"0\" length=\"1\" track=\"2\"/>HOLES</holes>\n"
    "<annotations xsi:type=\"TempoAnnotation\" timestamp=\"0\" beatlength=\"500000\"/>\n"
    "<annotations xsi:type=\"SignatureAnnotation\" timestamp=\"0\" numerator=\"3\" "
    "denominator=\"4\"/>\n<frontimage>00</frontimage><lyrics/>\n"
    "</virtualBook>\n";

std::string WithHoles(const std::string& holes) {
  std::string text = kBook;
  text.replace(text.find("HOLES"), 5, holes);
  return text;
}

TEST(InfoExchange, ABookSaysItsScaleHolesAndLength) {
  TempFolder folder;
  const std::string text = WithHoles("");
  folder.Write("WALTZ.book", text);
  auto run = RunProgramRaw(folder, {"--info", "WALTZ.book"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "WALTZ.book: APrint book, " + std::to_string(text.size()) +
                " bytes\n"
                "  Title: \"Waltz\"\n"
                "  Format: the virtual book of 2016\n"
                "  Scale: \"Test 4\", 3 tracks (3 defined)\n"
                "  Tracks: 2 notes from A#2 (46) to C4 (60), 1 drum, 0 register starts, 0 "
                "register resets\n"
                "  Drums: 36 BASS_DRUM_1\n"
                "  Book: 110 mm wide, first track at 9.95 mm, tracks 3.85 mm apart, holes 3 mm "
                "wide, speed 60 mm/s, moving right to left\n"
                "  Holes: 3 on 3 tracks\n"
                "  Length: 0:02.0, 120.0 mm of card at 60 mm/s\n"
                "  Tempo: 120 beats a minute (500000 µs a beat) from 0:00.0\n"
                "  Signature: 3/4 from 0:00.0\n"
                "  Unknown elements: 1 passed over\n");
}

TEST(InfoExchange, ABooksDamageIsNamedOnePerLine) {
  TempFolder folder;
  folder.Write("BAD.book", WithHoles("<hole timestamp=\"10\" length=\"1\" track=\"7\"/>"
                                     "<hole timestamp=\"-4\" length=\"1\" track=\"0\"/>"
                                     "<hole timestamp=\"1e3\" length=\"1\" track=\"0\"/>"));
  auto run = RunProgramRaw(folder, {"--info", "BAD.book"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("  Holes: 3 on 3 tracks\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err,
            "tunewerk: BAD.book: damaged: hole 4 (track 7): the scale has no track 7\n"
            "tunewerk: BAD.book: damaged: hole 5 (track 0): a negative time -4 µs\n"
            "tunewerk: BAD.book: damaged: hole 6: timestamp \"1e3\" is not a whole number\n");
}

// The entity names a file of the working folder: the refusal comes before
// any declaration is read, so nothing of the file can reach the output.
TEST(InfoExchange, ABookThatDeclaresEntitiesIsRefused) {
  TempFolder folder;
  folder.Write("SECRET.txt", "hidden words\n");
  for (const std::string& doctype :
       {std::string("<!DOCTYPE virtualBook [<!ENTITY s SYSTEM \"SECRET.txt\">]>"),
        std::string("<!DOCTYPE virtualBook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                    "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>")}) {
    folder.Write("EVIL.book", "<?xml version=\"1.0\"?>\n" + doctype +
                                  "\n<virtualBook xmlns=\"http://barrelorgandiscovery.org/"
                                  "virtualbook/2016\" title=\"&s;&b;\"/>\n");
    auto run = RunProgramRaw(folder, {"--info", "EVIL.book"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.find("hidden"), std::string::npos);
    EXPECT_EQ(run.err,
              "tunewerk: EVIL.book: cannot be read: line 2: the document declares a document "
              "type (<!DOCTYPE>), which this file never has; it is not read, so that no entity it "
              "declares is fetched or expanded\n");
  }
}

TEST(InfoExchange, AScaleSaysItsTracksAndFigures) {
  TempFolder folder;
  const std::string text =
      "# Scale Test 3\nversion=6\nname=Test 3\nwidth=110\nintertrack=3.85\nfirsttrackoffset=9.95\n"
      "perforationwidth=3\nspeed=60\ntracknumber=4\nminimumholelength=2\n"
      "minimuminterholelength=2.5\npipestopgroupcount=1\npipestopgroup.0=MELODY\n"
      "pipestopdefname.0=VIOLIN\npipestopdefregistercontrolled.0=true\nregisterset=MELODY\n"
      "0=C4\n1=p38,0,4\n2=rs:MELODY:VIOLIN\n3=rr:ALL\n";
  folder.Write("T.gamme", text);
  auto run = RunProgramRaw(folder, {"--info", "T.gamme"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "T.gamme: APrint scale, " + std::to_string(text.size()) +
                " bytes\n"
                "  Scale: \"Test 3\", 4 tracks (4 defined)\n"
                "  Tracks: 1 note from C4 (60) to C4 (60), 1 drum, 1 register start, 1 register "
                "reset\n"
                "  Drums: 38 ACOUSTIC_SNARE\n"
                "  Book: 110 mm wide, first track at 9.95 mm, tracks 3.85 mm apart, holes 3 mm "
                "wide, speed 60 mm/s\n"
                "  Least hole 2 mm, least gap 2.5 mm\n"
                "  Register sets: MELODY (1 stop)\n");

  folder.Write("BAD.gamme", "version=6\ntracknumber=2\n0=H4\n5=C4\n");
  auto bad = RunProgramRaw(folder, {"--info", "BAD.gamme"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err,
            "tunewerk: BAD.gamme: damaged: line 3: track 0: \"H4\" is not a note name (such as C4 "
            "or A#3), a drum or a register\n"
            "tunewerk: BAD.gamme: damaged: track 5 lies beyond the scale's 2 tracks (tracknumber)\n");
}

}  // namespace
