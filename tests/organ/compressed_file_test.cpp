// SPDX-License-Identifier: GPL-2.0-or-later
// Compressed tune files: writing them after a save with the size shown and
// the test play, and playing them from the menu and from groups.
#include "organ/compressed_file.h"

#include <gtest/gtest.h>

#include "organ/run_folding.h"
#include "organ_fixture.h"
#include "platform/keyboard.h"
#include "platform/video.h"

using organtest::Bytes;
using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

class CompressedFileTest : public organtest::OrganTest {
 public:
  // Ten port bytes; bar 1 of 48 different columns, saved.
  void StartWithBar(const std::vector<std::string>& script) {
    Start(script, organtest::FirstNotes(80));
    FillDifferent(1);
    tune::gSavedBarCount = 1;
  }
  std::string FoldedBar() const {
    const std::vector<uint8_t> records = organ::FoldRuns(1);
    return std::string(records.begin(), records.end());
  }
};

TEST_F(CompressedFileTest, WritesTheFoldedBarsAndShowsTheSize) {
  StartWithBar({"key y", "key n"});
  organ::SaveCompressed();
  EXPECT_EQ(folder.Read("TUNE.asc"), FoldedBar());
  EXPECT_EQ(folder.Read("TUNE.asc").size(), 528u);
  EXPECT_EQ(ScreenText(17, 20, 1), "\xC9");
  EXPECT_EQ(ScreenText(65, 27, 1), "\xBC");
  EXPECT_EQ(ScreenAttr(17, 20), 2);
  EXPECT_EQ(ScreenText(19, 21, 37), "Save in compressed form also (Y or N)");
  EXPECT_EQ(ScreenAttr(19, 21), 15);
  EXPECT_EQ(ScreenText(19, 22, 42), "Compressed file size hexadecimal & decimal");
  EXPECT_EQ(ScreenAttr(19, 22), 7);
  EXPECT_EQ(ScreenText(19, 24, 45), "Play all tune using compressed file, (Y or N)");
  EXPECT_EQ(ScreenAttr(19, 24), 4);
  const auto& texts = platform::Video().pixelTexts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].x, 200);
  EXPECT_EQ(texts[0].y, 372);
  EXPECT_EQ(texts[0].text, "210");
  EXPECT_EQ(texts[1].x, 320);
  EXPECT_EQ(texts[1].y, 372);
  EXPECT_EQ(texts[1].text, "528");
  EXPECT_FALSE(std::filesystem::exists(PortPath()));  // nothing played
  // The bars were walked through the work bar: it holds the last one.
  EXPECT_EQ(tune::gWorkBar[47][47 % 80 / 8], 1 << (47 % 8));
}

struct Answer {
  const char* key;
  bool writes;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << a.key;
}

class FirstAnswer : public CompressedFileTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(FirstAnswer, OnlyNSkipsTheFile) {
  StartWithBar({std::string("key ") + GetParam().key, "key q", "key N"});
  organ::SaveCompressed();
  EXPECT_EQ(folder.Exists("TUNE.asc"), GetParam().writes);
  // No key of the answer is left behind.
  EXPECT_FALSE(platform::KeyWaiting());
}

INSTANTIATE_TEST_SUITE_P(CompressedFile, FirstAnswer,
                         ::testing::Values(Answer{"n", false}, Answer{"N", false},
                                           Answer{"y", true}, Answer{"x", true},
                                           Answer{"Enter", true}, Answer{"F1", true}),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                           return std::string(info.param.key) +
                                  (info.param.writes ? "Writes" : "Skips");
                         });

TEST_F(CompressedFileTest, NothingSavedAsksNothing) {
  StartWithBar({});
  tune::gSavedBarCount = 0;
  organ::SaveCompressed();
  EXPECT_FALSE(folder.Exists("TUNE.asc"));
  EXPECT_EQ(ScreenText(19, 21, 4), "    ");
}

TEST_F(CompressedFileTest, FullDiscKeepsTheOldFileAndSaysSo) {
  StartWithBar({"key y", "key a"});
  folder.Write("TUNE.asc", "the old tune");
  platform::MutableOptions().diskSpace = 100;
  organ::SaveCompressed();
  EXPECT_EQ(folder.Read("TUNE.asc"), "the old tune");
  EXPECT_EQ(ScreenText(2, 23, 20), "Disc write error 101");
  EXPECT_TRUE(platform::Video().pixelTexts.empty());  // no size shown
}

TEST_F(CompressedFileTest, TestPlaySendsTheFileThenTheStopColumnAfterTheTime) {
  // A key in the script is taken by the play's polls unless held back.
  StartWithBar({"key y", "key Y", "wait-port 528", "key z"});
  organ::SaveCompressed();
  EXPECT_EQ(PortBytes(), FoldedBar() + ZeroRecord(1));
  EXPECT_EQ(ScreenText(19, 25, 18), "Any Key will abort");
  EXPECT_EQ(ScreenAttr(19, 25), 3);
  // 48 columns of 70 ms on the virtual clock.
  EXPECT_EQ(ScreenText(22, 26, 24), "Time in seconds =      3");
  EXPECT_EQ(ScreenAttr(22, 26), 3);
}

TEST_F(CompressedFileTest, KeyDuringTestPlayStopsAfterTheRecordAndAnswersTheTime) {
  StartWithBar({"key y", "key y", "wait-port 23", "key a"});
  organ::SaveCompressed();  // no second key is waited for: the script would run out
  EXPECT_EQ(PortBytes(), FoldedBar().substr(0, 33) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(22, 26, 18), "Time in seconds = ");
}

class PlayTuneFileTest : public organtest::OrganTest {
 public:
  void StartWithFile(const std::vector<std::string>& script, const std::string& bytes) {
    Start(script, organtest::FirstNotes(80));
    folder.Write("TUNE.asc", bytes);
  }
  // Records of ten port bytes, duration r + 1 for record r.
  static std::string Records(int count) {
    std::string s;
    for (int r = 0; r < count; ++r)
      s += static_cast<char>(r + 1) + std::string(10, static_cast<char>(r));
    return s;
  }
};

TEST_F(PlayTuneFileTest, ElevenBytesOnTenPortBytesAreOneRecordAndTheStop) {
  StartWithFile({}, Records(1));
  EXPECT_EQ(organ::PlayTuneFile(false), 0);
  EXPECT_EQ(PortBytes(), Records(1) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(7, 15, 1), "\xC9");
  EXPECT_EQ(ScreenText(35, 19, 1), "\xBC");
  EXPECT_EQ(ScreenText(9, 17, 23), "Press Esc to abort play");
  EXPECT_EQ(ScreenAttr(9, 17), 2);
  EXPECT_EQ(ScreenText(9, 18, 23), std::string(23, ' '));
  EXPECT_EQ(tune::gTuneName, "TUNE");
}

TEST_F(PlayTuneFileTest, GroupPlayShowsTheSkipKey) {
  StartWithFile({}, Records(1));
  organ::PlayTuneFile(true);
  EXPECT_EQ(ScreenText(35, 20, 1), "\xBC");
  EXPECT_EQ(ScreenText(9, 18, 23), "Press S to skip to next");
}

TEST_F(PlayTuneFileTest, PartRecordAtTheEndIsNotSentAndTheFileIsSaidNotToFit) {
  StartWithFile({"wait-port 33", "key a"}, Records(2) + "\x05\x01");
  EXPECT_EQ(organ::PlayTuneFile(false), 0);
  EXPECT_EQ(PortBytes(), Records(2) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(2, 23, 34), "This file does not fit this organ.");
}

TEST_F(PlayTuneFileTest, FileShorterThanARecordSendsOnlyTheStop) {
  StartWithFile({"key a"}, "\x07\x01\x02");
  organ::PlayTuneFile(false);
  EXPECT_EQ(PortBytes(), ZeroRecord(1));
}

struct PlayKey {
  const char* key;
  uint8_t result;
  int recordsSent;
};

void PrintTo(const PlayKey& k, std::ostream* os) {
  *os << k.key;
}

class PlayKeys : public PlayTuneFileTest, public ::testing::WithParamInterface<PlayKey> {};

// Keys are looked at after each whole record: the key applied after the
// second record ends the play there, or is thrown away.
TEST_P(PlayKeys, EscAndSEndThePlayOthersAreThrownAway) {
  StartWithFile({"wait-port 12", std::string("key ") + GetParam().key}, Records(5));
  EXPECT_EQ(organ::PlayTuneFile(false), GetParam().result);
  EXPECT_EQ(PortBytes(), Records(5).substr(0, 11 * GetParam().recordsSent) + ZeroRecord(1));
  EXPECT_FALSE(platform::KeyWaiting());
}

INSTANTIATE_TEST_SUITE_P(PlayTuneFile, PlayKeys,
                         ::testing::Values(PlayKey{"Esc", 27, 2}, PlayKey{"s", 'S', 2},
                                           PlayKey{"S", 'S', 2}, PlayKey{"x", 0, 5},
                                           PlayKey{"Down", 0, 5}),
                         [](const ::testing::TestParamInfo<PlayKey>& info) {
                           return std::string(info.param.key) == "S" ? std::string("UpperS")
                                                                     : std::string(info.param.key);
                         });

TEST_F(PlayTuneFileTest, MissingFileSaysFileNotFoundAndSendsNothing) {
  Start({"key a"}, organtest::FirstNotes(80));
  EXPECT_EQ(organ::PlayTuneFile(false), 0);
  EXPECT_EQ(ScreenText(2, 23, 15), "File not found.");
  EXPECT_FALSE(std::filesystem::exists(PortPath()));
}

TEST_F(PlayTuneFileTest, EmptyNameReturnsAtOnce) {
  Start({}, organtest::FirstNotes(80));
  tune::gTuneName.clear();
  EXPECT_EQ(organ::PlayTuneFile(true), 0);
  EXPECT_EQ(ScreenText(9, 17, 5), "     ");
}

TEST_F(PlayTuneFileTest, NameThatLeavesTheWorkingFolderIsRefused) {
  Start({"key a"}, organtest::FirstNotes(80));
  folder.Write("x.asc", Records(1));
  tune::gTuneName = "../work/x";
  EXPECT_EQ(organ::PlayTuneFile(false), 0);
  EXPECT_EQ(ScreenText(2, 23, 17), "Invalid file name");
  EXPECT_FALSE(std::filesystem::exists(PortPath()));
}

// The whole length counts, also past 32,767 bytes.
TEST_F(PlayTuneFileTest, LongFilePlaysWhole) {
  Start({}, organtest::FirstNotes(8));
  std::string bytes;
  for (int r = 0; r < 20000; ++r) bytes += Bytes({1, r % 256});
  folder.Write("TUNE.asc", bytes);
  organ::PlayTuneFile(false);
  EXPECT_EQ(PortBytes(), bytes + ZeroRecord(1));
}

}  // namespace
