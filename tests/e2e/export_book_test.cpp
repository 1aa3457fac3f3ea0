// --export-book and --export-scale on the demo folder: the APrint files
// written through the safe save, read back by --info as sound, their
// figures and holes; never over a file that is there without --replace,
// never under another extension.
#include <gtest/gtest.h>

#include <string>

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
