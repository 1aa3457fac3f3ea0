// MIDI out on the real binary: the exact MIDI bytes of a play collected in
// a file, controls sent as the organ profile says, All Notes Off at the end
// and at Ctrl+C, and targets that cannot be opened refused at start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/raw_terminal.h"
#include "support/test_names.h"
#include "voices_e2e_helpers.h"

using namespace testsupport;
using namespace voicese2e;

namespace {

std::string MidiPath(const TempFolder& folder) {
  return (folder.root / "organ.mid").string();
}

TEST(MidiOut, ABarWithAHeldNoteAndControlsAsANoteAndAsAController) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI",
               "[control 1]\nmidi = note 40 channel 10\n"
               "[control 2]\nmidi = cc 64 channel 1 on 127 off 0\n");
  // Middle C held over three columns; control 1 on in the second, control 2
  // in the third; then silence to the end of the bar.
  folder.Write("TUNE.exp", Music({Bar({{2}, {2, 12}, {2, 13}, {}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE.exp", "--organ-midi", MidiPath(folder), "--organ-tick-ms", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))),
            "90 3C 64 "            // middle C on (channel 1)
            "99 28 64 "            // control 1: note 40 on channel 10, velocity 100
            "89 28 00 B0 40 7F "   // control 1 off, control 2: controller 64 on
            "80 3C 00 B0 40 00 "   // middle C off, controller 64 off
            "B0 7B 00 B9 7B 00");  // the end of the play: All Notes Off on each channel used
}

TEST(MidiOut, WithoutAProfileControlsGoAsTheMidiExportSendsThemAndNotesOnItsChannel) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI", "[midi]\nchannel = 3\nmiddle-c = 72\n");
  folder.Write("TUNE.exp", Music({Bar({{2, 14}, {0}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", MidiPath(folder), "--organ-tick-ms", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Position 41 is the profile's middle C, 72; control 3 is note 38 on channel 10.
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))),
            "92 48 64 99 26 64 "
            "82 48 00 89 26 00 92 4A 64 "
            "82 4A 00 B2 7B 00 B9 7B 00");
}

TEST(MidiOut, CtrlCTurnsOffTheHeldNoteAndSendsAllNotesOff) {
  TempFolder folder;
  WithSmallOrgan(folder);
  // Twenty bars of middle C held throughout: 96 seconds.
  std::vector<std::string> bars(20, Bar(std::vector<std::vector<int>>(48, {2})));
  folder.Write("LONG.exp", Music(bars, 10));
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.work.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    std::string binary = TUNEWERK_BINARY, a = "--play", b = "LONG", c = "--organ-midi",
                d = MidiPath(folder);
    char* argv[] = {binary.data(), a.data(), b.data(), c.data(), d.data(), nullptr};
    execv(binary.c_str(), argv);
    _exit(127);
  }
  // Stopped once the note sounds.
  for (int i = 0; i < 1000 && TempFolder::ReadPath(MidiPath(folder)).size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "90 3C 64 80 3C 00 B0 7B 00");
}

// The program ended by a signal while the editor's Z holds a note: the
// note is turned off on the organ before it goes.
TEST(MidiOut, ASignalThatEndsTheProgramLeavesNoNoteHanging) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar(std::vector<std::vector<int>>(48, {2}))}, 7));
  const std::string script = (folder.root / "script.txt").string();
  {
    std::ofstream out(script);
    for (const char* line : {"key x", "key x", "key E", "key Enter", "move 600 460", "key Z"})
      out << line << "\n";
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.work.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    std::string binary = TUNEWERK_BINARY, a = "--headless", b = "--script", c = script,
                d = "--organ-midi", e = MidiPath(folder);
    char* argv[] = {binary.data(), a.data(), b.data(), c.data(), d.data(), e.data(), nullptr};
    execv(binary.c_str(), argv);
    _exit(127);
  }
  for (int i = 0; i < 1000 && TempFolder::ReadPath(MidiPath(folder)).size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "90 3C 64 80 3C 00 B0 7B 00");
}

// A character device takes the same bytes: a pseudo-terminal in raw mode
// stands in for a USB MIDI interface.
TEST(MidiOut, ADeviceTakesTheSameBytes) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}, {2}, {}})}, 1));
  int master = -1, slave = -1;
  char name[256];
  ASSERT_TRUE(OpenRawTerminal(master, slave, name));
  auto run =
      RunProgramRaw(folder, {"--play", "TUNE", "--organ-midi", name, "--organ-tick-ms", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string got;
  char buffer[256];
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<size_t>(n));
  close(slave);
  close(master);
  EXPECT_EQ(Hex(got), "90 3C 64 80 3C 00 B0 7B 00");
}

struct BadTarget {
  std::string target;  // "ROOT" stands for the test's folder
  std::string why;
};

void PrintTo(const BadTarget& b, std::ostream* os) {
  *os << b.target;
}

class MidiOutTargets : public ::testing::TestWithParam<BadTarget> {};

TEST_P(MidiOutTargets, ATargetThatCannotBeOpenedIsNamedAtStartUp) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}})}, 1));
  std::string target = GetParam().target;
  if (target.rfind("ROOT", 0) == 0) target = folder.root.string() + target.substr(4);
  auto run = RunProgramRaw(folder, {"--play", "TUNE", "--organ-midi", target});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "tunewerk: --organ-midi " + target + ": " + GetParam().why + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Refused, MidiOutTargets,
    ::testing::Values(BadTarget{"ROOT/none/organ.mid", "its folder does not exist"},
                      BadTarget{"ROOT", "not a MIDI device, a regular file or seq:CLIENT:PORT"},
                      BadTarget{"seq:", "give the sequencer port as seq:CLIENT:PORT"}),
    testsupport::CaseName());

// A file that collects the MIDI bytes is started afresh by the first of
// them: one of the program's own files that is there (a MIDI file too), a
// file the run reads or the printer's file is refused before anything is
// sent, and stays as it was.
class MidiOutOwnFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(MidiOutOwnFiles, IsRefusedAndLeftAsItWas) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}})}, 1));
  folder.Write("TUNEWERK.INI", "[midi]\nchannel = 2\n");
  folder.Write("OTHER.asc", "not sent over");
  folder.Write("SONG.mid", "MThd of a song");
  folder.Write("PLAYED.bin", "the printer's");
  const std::string target = GetParam();
  const std::string before = folder.Read(target);
  auto run = RunProgramRaw(folder, {"--play", "TUNE", "--organ-midi", target, "--printer",
                                    "PLAYED.bin", "--organ-tick-ms", "1"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(run.err.rfind("tunewerk: --organ-midi ", 0), 0u) << run.err;
  EXPECT_EQ(folder.Read(target), before);
}

INSTANTIATE_TEST_SUITE_P(Refused, MidiOutOwnFiles,
                         ::testing::Values("TUNEWERK.CON", "TUNE.exp", "TUNEWERK.INI", "OTHER.asc",
                                           "SONG.mid", "PLAYED.bin"),
                         testsupport::CaseName());

TEST(MidiOut, NotWithTheOrganPort) {
  TempFolder folder;
  WithSmallOrgan(folder);
  auto run = RunProgramRaw(folder, {"--play", "TUNE", "--organ-midi", MidiPath(folder),
                                    "--organ-port", (folder.root / "organ.bin").string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "tunewerk: give --organ-port or --organ-midi, not both\n");
}

// The editor's plays go out by MIDI too: key 1 plays the current bar.
TEST(MidiOut, TheEditorsPlayGoesOutByMidi) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}, {2}, {}})}, 7));
  folder.Write("TEMPDIRE", "");
  auto run = RunProgram(folder,
                        {"key x", "key x", "key E", "key Enter", "move 600 460", "key 1",
                         "wait-port 150", "key Esc", "key Enter", "key N", "key Q"},
                        {"--organ-midi", MidiPath(folder)});
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "90 3C 64 80 3C 00 B0 7B 00") << run.err;
}

}  // namespace
