// SPDX-License-Identifier: GPL-2.0-or-later
// --export-book and --export-scale on the demo folder: the APrint files
// written through the safe save, read back by --info as sound, their
// figures and holes; never over a file that is there without --replace,
// never under another extension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

TEST(ExportBook, TheDemoTuneAsABook) {
  TempFolder folder;
  CopyDemoFolder(folder);
  auto run = RunProgramRaw(folder, {"--export-book", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "ODETOJOY.book: 8 bars, 96 holes on 41 tracks, 0:19.2 at 10 ms a clock tick\n");
  const std::string book = folder.Read("ODETOJOY.book");
  EXPECT_EQ(book.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<virtualBook xmlns=\"http://"
                       "barrelorgandiscovery.org/virtualbook/2016\"",
                       0),
            0u);
  EXPECT_NE(book.find("title=\"Ode to Joy\""), std::string::npos);
  EXPECT_NE(book.find("<mididef>BASS_DRUM_1</mididef>"), std::string::npos);
  EXPECT_NE(book.find("<annotations xsi:type=\"TempoAnnotation\" timestamp=\"0\" "
                      "beatlength=\"600000\"/>"),
            std::string::npos);
  auto info = RunProgramRaw(folder, {"--info", "ODETOJOY.book"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("  Tracks: 37 notes from C3 (48) to C6 (84), 2 drums, 2 register "
                          "starts, 0 register resets\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  Holes: 96 on 15 tracks\n  Length: 0:19.2"), std::string::npos)
      << info.out;

  // There now: written over only on request.
  auto again = RunProgramRaw(folder, {"--export-book", "ODETOJOY"});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.err.find("ODETOJOY.book is there already"), std::string::npos) << again.err;
  EXPECT_EQ(RunProgramRaw(folder, {"--export-book", "ODETOJOY", "--replace"}).exitCode, 0);
  EXPECT_EQ(folder.Read("ODETOJOY.book"), book);

  auto wrong = RunProgramRaw(folder, {"--export-book", "ODETOJOY", "ode.mid"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_FALSE(folder.Exists("ode.mid"));
  EXPECT_EQ(RunProgramRaw(folder, {"--export-book", "NOSUCH"}).exitCode, 1);
}

TEST(ExportBook, TheOrgansScale) {
  TempFolder folder;
  CopyDemoFolder(folder);
  auto run = RunProgramRaw(folder, {"--export-scale", "demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "demo.gamme: 41 tracks (41 with a key), Demo 37-key organ\n");
  const std::string scale = folder.Read("demo.gamme");
  EXPECT_NE(scale.find("\nversion=6\n"), std::string::npos);
  EXPECT_NE(scale.find("\n0=C6\n"), std::string::npos) << scale;
  auto info = RunProgramRaw(folder, {"--info", "demo.gamme"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("  Scale: \"Demo 37-key organ\", 41 tracks (41 defined)\n"),
            std::string::npos)
      << info.out;
  EXPECT_EQ(RunProgramRaw(folder, {"--export-scale", "demo"}).exitCode, 2);
}

}  // namespace

namespace {

// The demo organ's scale made into a folder again: the same TUNEWERK.CON,
// byte for byte, and the same scale exported from it; from a book's scale
// as well.
TEST(NewFolderFromScale, TheDemoOrganComesBack) {
  TempFolder folder;
  CopyDemoFolder(folder);
  ASSERT_EQ(RunProgramRaw(folder, {"--export-scale", "demo.gamme"}).exitCode, 0);
  ASSERT_EQ(RunProgramRaw(folder, {"--export-book", "ODETOJOY"}).exitCode, 0);
  for (const std::string& from : {std::string("demo.gamme"), std::string("ODETOJOY.book")}) {
    const std::string made = "made-" + from.substr(0, from.find('.'));
    auto run = RunProgramRaw(folder, {"--new-folder", made, "--from-scale", from});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, made +
                           ": a new working folder, the organ of the APrint scale \"Demo 37-key "
                           "organ\" (41 tracks with a key); start tunewerk in it\n");
    EXPECT_EQ(folder.Read(made + "/TUNEWERK.CON"), folder.Read("TUNEWERK.CON"));
    EXPECT_EQ(folder.Read(made + "/TUNEWERK.doc"), folder.Read("TUNEWERK.doc"));
    EXPECT_TRUE(folder.Exists(made + "/MIDICONV.DOC"));
    EXPECT_TRUE(folder.Exists(made + "/Midiconv.set"));
    // The new folder as a working folder of its own.
    TempFolder madeFolder;
    for (const char* name : {"TUNEWERK.CON", "TUNEWERK.INI", "Midiconv.set"})
      madeFolder.Write(name, folder.Read(made + "/" + name));
    auto back = RunProgramRaw(madeFolder, {"--export-scale", "back.gamme"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.err, "");
    if (from == "demo.gamme") {
      EXPECT_EQ(madeFolder.Read("back.gamme"), folder.Read("demo.gamme"));
    } else {
      // The book's speed is that of its first bar's clock ticks.
      const std::string book = folder.Read(from);
      const size_t at = book.find("<speed>") + 7;
      const std::string speed = book.substr(at, book.find("</speed>") - at);
      EXPECT_NE(madeFolder.Read("back.gamme").find("\nspeed=" + speed + "\n"), std::string::npos);
    }
  }
}

// A scale that is damaged, or whose organ the record cannot hold, makes no
// folder.
TEST(NewFolderFromScale, NothingMadeOfWhatCannotBeHeld) {
  TempFolder folder;
  folder.Write("TWICE.gamme", "version=6\ntracknumber=2\n0=C4\n1=C4\n");
  folder.Write("BAD.gamme", "version=6\ntracknumber=1\n0=H4\n");
  folder.Write("notes.txt", "");
  struct Case {
    const char* file;
    int code;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {"TWICE.gamme", 1,
            "tunewerk: TWICE.gamme: track 1 (C4) is the note of track 0 too: a key-frame "
            "position has one track\ntunewerk: the organ of TWICE.gamme cannot be held by "
            "TUNEWERK.CON: no folder made\n"},
           {"BAD.gamme", 1,
            "tunewerk: BAD.gamme: line 3: track 0: \"H4\" is not a note name (such as C4 or A#3), "
            "a drum or a register\ntunewerk: BAD.gamme is damaged (tunewerk --info BAD.gamme): "
            "no folder made\n"},
           {"notes.txt", 2,
            "tunewerk: notes.txt: --from-scale takes an APrint scale (.gamme) or book (.book)\n"},
       }) {
    auto run = RunProgramRaw(folder, {"--new-folder", "ORGAN", "--from-scale", c.file});
    EXPECT_EQ(run.exitCode, c.code) << c.file;
    EXPECT_EQ(run.err, c.err) << c.file;
    EXPECT_FALSE(folder.Exists("ORGAN")) << c.file;
  }
  auto both = RunProgramRaw(folder, {"--new-folder", "ORGAN", "--scale", "20-note",
                                     "--from-scale", "TWICE.gamme"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_FALSE(folder.Exists("ORGAN"));
}

}  // namespace
