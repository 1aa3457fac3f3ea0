// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, the information page, the main menu and the ways the program ends.
#include <gtest/gtest.h>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

TEST(Startup, InformationPageThenMainMenu) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {DumpLine(folder, "info1"), "key x", DumpLine(folder, "info2"),
                                 "key x"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("script used up"), std::string::npos);

  Dump info = DumpAt(folder, "info1");
  EXPECT_EQ(info.header, "mode 3 page 0 border 0");
  EXPECT_EQ(info.Attr(2, 0), 13);
  EXPECT_EQ(info.Text(2, 8, 67), "THIS IS THE MAIN SOFTWARE FOR CONVERTING SHEET MUSIC INTO TUNEWERK,");
  EXPECT_EQ(info.Text(2, 11, 49), "FOR PUNCHING CARD BOOKS, MIDI FILE IMPORTING,ETC.");
  EXPECT_EQ(info.Text(2, 14, 27), "CIRCUITS TO BUILD YOURSELF.");
  EXPECT_EQ(info.Text(2, 23, 70),
            "PRESS D TO READ DOCUMENTATION NOW OR ANYTIME WHEN EDITING SCREEN IS ON");
  EXPECT_EQ(info.Text(2, 24, 31), "PRESS ANY OTHER KEY TO CONTINUE");
  EXPECT_EQ(info.Attr(2, 8), 2);
  EXPECT_EQ(info.Attr(2, 5), 2);
  for (int row : {1, 7, 12, 15, 22}) EXPECT_EQ(info.Row(row), std::string(80, ' ')) << row;

  Dump second = DumpAt(folder, "info2");
  EXPECT_EQ(second.Attr(2, 5), 13);
  EXPECT_EQ(second.Attr(2, 6), 13);
  EXPECT_EQ(second.Attr(2, 8), 2);

  const Dump& menu = run.dump;
  EXPECT_EQ(menu.header, "mode 12h border 0");
  EXPECT_EQ(menu.rows.size(), 30u);
  EXPECT_EQ(menu.Text(17, 2, 41), "╔" + [] {
    std::string s;
    for (int i = 0; i < 39; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_EQ(menu.Text(23, 3, 26), "TUNEWERK ----- Version 3.1");
  EXPECT_EQ(menu.Attr(23, 3), 13);
  EXPECT_EQ(menu.Text(20, 4, 32), "Configured for Demo 37-key organ");
  EXPECT_EQ(menu.Attr(20, 4), 13);
  EXPECT_EQ(menu.Text(19, 5, 1), "╔");
  EXPECT_EQ(menu.Text(55, 16, 1), "╝");
  const char* entries[] = {"Press E  to Edit or create",        "Press P  to Play compressed files",
                           "Press M  to Make a file Group",     "Press G  to Play a Group of files",
                           "Press D  to read Documentation",    "Press Q  to quit TUNEWERK",
                           "Press C  Convert Midi music files", "Press O  Import music from organ"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(menu.Text(21, 7 + i, static_cast<int>(std::string(entries[i]).size())), entries[i]);
    EXPECT_EQ(menu.Attr(21, 7 + i), 3);
  }
  EXPECT_EQ(menu.Text(30, 15, 25), "of another configuration.");
  EXPECT_EQ(menu.Attr(30, 15), 3);
  EXPECT_EQ(menu.Attr(0, 0), 0);  // nothing written there since the clear
}

TEST(Startup, QuitWithEitherCase) {
  for (const char* quit : {"key Q", "key q"}) {
    TempFolder folder;
    WithDemoOrgan(folder);
    auto run = RunProgram(folder, {"key x", "key x", quit});
    EXPECT_EQ(run.exitCode, 0) << quit;
    EXPECT_EQ(run.dump.header, "mode 3 page 0 border 0") << quit;  // the text mode is back
  }
}

TEST(Startup, TwentyCharacterNameShownInFull) {
  TempFolder folder;
  std::string config = DemoConfig();
  config[0] = 20;
  config.replace(1, 20, "Gavioli 89-key Organ");
  folder.Write("TUNEWERK.CON", config);
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.dump.Text(20, 4, 35), "Configured for Gavioli 89-key Organ");
}

TEST(Startup, ExtendedKeyInMenuIsTwoKeys) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.doc", "The manual.\r\n");
  // F10 arrives as 0 and then scan code 68, the letter D: the zero is passed
  // over and the D opens the document.
  auto run = RunProgram(folder, {"key x", "key x", "key F10"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.dump.header, "mode 3 page 0 border 0");
  EXPECT_EQ(run.dump.Text(0, 0, 11), "The manual.");
}

TEST(Startup, FirstKeyDoesNotOpenTheDocument) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.doc", "The manual.\r\n");
  auto run = RunProgram(folder, {"key D", "key x"});
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
}

TEST(Startup, LowerCaseDOnTheInformationPageOpensTheDocument) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.doc", "The manual.\r\n");
  auto run = RunProgram(folder, {"key x", "key d", DumpLine(folder, "doc"), "key Esc"});
  Dump doc = DumpAt(folder, "doc");
  EXPECT_EQ(doc.Text(0, 0, 11), "The manual.");
  EXPECT_EQ(doc.Attr(0, 0), 15);
  EXPECT_EQ(run.dump.Text(23, 3, 26), "TUNEWERK ----- Version 3.1");  // start-up went on
}

TEST(Startup, MissingDocumentOnTheInformationPage) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "key D", DumpLine(folder, "msg"), "key x"});
  Dump msg = DumpAt(folder, "msg");
  EXPECT_EQ(msg.header, "mode 3 page 0 border 0");
  EXPECT_EQ(msg.Text(2, 23, 39), "File not found. Press a key to continue");
  EXPECT_EQ(msg.Attr(0, 22), 4);
  EXPECT_EQ(msg.Text(41, 22, 1), "╗");
  EXPECT_EQ(msg.Text(2, 8, 4), "THIS");  // over the information page
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
}

TEST(Startup, MissingConfigurationMessageInRed) {
  TempFolder folder;
  // Without a graphics screen the program stops on the text screen, where the
  // message is still to be seen.
  auto run = RunProgram(folder, {"key x", "key x"}, {"--no-graphics"});
  EXPECT_EQ(run.dump.Text(30, 15, 22), "TUNEWERK.CON not found");
  EXPECT_EQ(run.dump.Attr(30, 15), 4);
}

TEST(Startup, ShortConfigurationTakesTheBytesThatAreThere) {
  TempFolder folder;
  folder.Write("TUNEWERK.CON", DemoConfig().substr(0, 30));
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.dump.Text(20, 4, 32), "Configured for Demo 37-key organ");
  EXPECT_EQ(folder.Read("TUNEWERK.CON").size(), 30u);  // read, never written back
}

TEST(Startup, NoGraphicsEndsWithCode1AfterAKey) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "key x", DumpLine(folder, "err"), "key x"},
                        {"--no-graphics"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.rfind("Graphics init error: ", 0), 0u);
  Dump err = DumpAt(folder, "err");
  EXPECT_TRUE(err.Shows("Graphics init error: "));
}

TEST(Startup, NoGraphicsWaitsForTheKey) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "key x"}, {"--no-graphics"});
  EXPECT_EQ(run.exitCode, 3);  // still waiting for the key after the message
}

TEST(Startup, NoWindowWithoutADisplay) {
  TempFolder folder;
  WithDemoOrgan(folder);
  // SDL and the X libraries keep memory to the end; only the exit matters here.
  auto run = RunProgramRaw(folder, {},
                           {{"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}}, true);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.rfind("Graphics init error: ", 0), 0u) << run.out;
  EXPECT_FALSE(folder.Exists("TEMPDIRE"));  // nothing written before it gave up
}

TEST(Startup, UnknownOptionIsCode2) {
  TempFolder folder;
  auto run = RunProgramRaw(folder, {"--headles"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("unknown option --headles"), std::string::npos);
}

TEST(Startup, UnreadableScriptLineIsCode2NamingTheLine) {
  TempFolder folder;
  auto run = RunProgram(folder, {"key x", "# a comment", "", "press sideways"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("script line 4"), std::string::npos) << run.err;
}

TEST(Startup, HelpListsTheOptions) {
  TempFolder folder;
  auto run = RunProgramRaw(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"--headless", "--script", "--dump", "--clock", "--drive-a",
                             "--organ-port", "--printer", "--no-graphics"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// The note on port files sits under the two port options, before the PDF
// options; --paper gives its WIDTHxHEIGHT form.
TEST(Startup, HelpPutsThePortFileNoteUnderThePorts) {
  TempFolder folder;
  auto run = RunProgramRaw(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  const size_t note = run.out.find("(a file given to --organ-port or --printer is started");
  ASSERT_NE(note, std::string::npos) << run.out;
  EXPECT_LT(run.out.find("\n  --printer PATH"), note);
  EXPECT_LT(note, run.out.find("\n  --paper SIZE"));
  EXPECT_LT(note, run.out.find("\n  --print-pdf"));
  EXPECT_NE(run.out.find("WIDTHxHEIGHT in mm"), std::string::npos) << run.out;
}

}  // namespace
