// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI out on the real binary: the exact MIDI bytes of a play collected in
// a file, controls sent as the organ profile says, All Notes Off at the end
// and at Ctrl+C, and targets that cannot be opened refused at start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
            "C0 13 "               // the voice's program on the notes' channel: church organ
            "90 3C 64 "            // middle C on (channel 1)
            "99 28 64 "            // control 1: note 40 on channel 10, velocity 100
            "89 28 00 B0 40 7F "   // control 1 off, control 2: controller 64 on
            "80 3C 00 B0 40 00 "   // middle C off, controller 64 off
            "B0 7B 00 B9 7B 00");  // the end of the play: All Notes Off on each channel used
}

TEST(MidiOut, ASilentControlSendsNothingAndTheNotesGoOnTheirChannel) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI", "[midi]\nchannel = 3\nmiddle-c = 72\n");
  folder.Write("TUNE.exp", Music({Bar({{2, 14}, {0}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", MidiPath(folder), "--organ-tick-ms", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The voice's program on channel 3; position 41 is the profile's middle C,
  // 72; control 3, silent, sounds nothing on the virtual organ and sends nothing.
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))),
            "C2 13 92 48 64 "
            "82 48 00 92 4A 64 "
            "82 4A 00 B2 7B 00");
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
  // Stopped once the note sounds, after the voice's program.
  for (int i = 0; i < 1000 && TempFolder::ReadPath(MidiPath(folder)).size() < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "C0 13 90 3C 64 80 3C 00 B0 7B 00");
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
  for (int i = 0; i < 1000 && TempFolder::ReadPath(MidiPath(folder)).size() < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "C0 13 90 3C 64 80 3C 00 B0 7B 00");
}

// A register with its program, a drum and a register that the organ's
// decoder wants as a controller, on the small organ.
constexpr const char* kRolesProfile =
    "[control 1]\nrole = register\nname = Violin pipes\nprogram = 40\n"
    "[control 2]\nrole = drum\nname = Bass drum\nnote = 36\nlength = 10\n"
    "[control 3]\nrole = register\nname = Flute pipes\nprogram = 73\n"
    "midi = cc 64 channel 16 on 127 off 0\n";

// Middle C with the violin drawn, the drum struck, then the flute's
// controller instead of the violin, then silence; columns of 20 ms.
std::string RolesTune() {
  return Music({Bar({{2, 12}, {2, 12, 13}, {2, 14}, {}})}, 1);
}

// The messages of MIDI out's bytes, one a string, without the All Notes Off
// of the end of a play.
std::vector<std::string> MessagesOf(const std::string& bytes) {
  std::vector<std::string> messages;
  for (size_t i = 0; i < bytes.size();) {
    size_t end = i + 1;
    while (end < bytes.size() && !(static_cast<unsigned char>(bytes[end]) & 0x80)) ++end;
    const std::string m = bytes.substr(i, end - i);
    if (!((static_cast<unsigned char>(m[0]) & 0xF0) == 0xB0 && m.size() == 3 && m[1] == 123))
      messages.push_back(Hex(m));
    i = end;
  }
  return messages;
}

// The channel messages of every track of a MIDI file as the program writes
// it (running status undone), one a string.
std::vector<std::string> MessagesOfFile(const std::string& smf) {
  std::vector<std::string> messages;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(smf.at(i)); };
  auto quantity = [&](size_t& i) {
    size_t v = 0;
    while (byte(i) & 0x80) v = (v << 7) | (byte(i++) & 0x7F);
    return (v << 7) | byte(i++);
  };
  for (size_t at = 14; at + 8 <= smf.size();) {
    const size_t length =
        (byte(at + 4) << 24) | (byte(at + 5) << 16) | (byte(at + 6) << 8) | byte(at + 7);
    size_t i = at + 8;
    const size_t end = i + length;
    unsigned char status = 0;
    while (i < end) {
      quantity(i);  // the delta time
      if (byte(i) == 0xFF) {
        i += 2;
        i += quantity(i);
        continue;
      }
      if (byte(i) & 0x80) status = byte(i++);
      const size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      messages.push_back(Hex(std::string(1, static_cast<char>(status)) + smf.substr(i, data)));
      i += data;
    }
    at = end;
  }
  return messages;
}

// MIDI out sounds what the virtual organ sounds: the voice's program on the
// notes' channel and each register's on a channel of its own at the start,
// the notes on the channel of the register that is drawn, the drum's own
// note on channel 10 for its length; a midi key still wins.
TEST(MidiOut, SoundsTheProfilesRegistersAndDrumsAsTheVirtualOrganDoes) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI", kRolesProfile);
  folder.Write("TUNE.exp", RolesTune());
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE.exp", "--organ-midi", MidiPath(folder), "--organ-tick-ms", "20"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string sent = TempFolder::ReadPath(MidiPath(folder));
  EXPECT_EQ(Hex(sent),
            "C0 13 C1 28 "        // the lead-in: church organ on channel 1, violin on 2
            "91 3C 64 "           // middle C on the violin's channel
            "99 24 64 89 24 00 "  // the bass drum, 10 ms of a 20 ms column
            "81 3C 00 BF 40 7F "  // the violin put in, the flute's controller on ...
            "90 3C 64 "           // ... and middle C back on the voice
            "80 3C 00 BF 40 00 "  // silence
            "B0 7B 00 B1 7B 00 B9 7B 00 BF 7B 00");

  // The export of the tune writes the same messages.
  auto exported = RunProgramRaw(folder, {"--export-midi", "TUNE", "--organ-tick-ms", "20"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::vector<std::string> played = MessagesOf(sent),
                           written = MessagesOfFile(folder.Read("TUNE.mid"));
  std::sort(played.begin(), played.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, played);

  // --info describes the same mapping.
  auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  for (const char* line :
       {"  Control 1: register, Violin pipes, program 40; MIDI program 40 on channel 2, the "
        "notes there while it is on\n",
        "  Control 2: drum, Bass drum, note 36, 10 ms; MIDI note 36 channel 10 for 10 ms\n",
        "  Control 3: register, Flute pipes, program 73; MIDI cc 64 channel 16 on 127 off 0, "
        "as its midi key says\n",
        "  MIDI: notes on channel 1 with the voice's program 19; "})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
}

// Every play starts with the programs again: the MIDI organ may have been
// set otherwise (or switched on) since the last.
TEST(MidiOut, EachPlayOfTheEditorSendsTheProgramsAgain) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}, {}})}, 7));
  folder.Write("TEMPDIRE", "");
  auto run =
      RunProgram(folder,
                 {"key x", "key x", "key E", "key Enter", "move 600 460", "key 1", "wait-port 150",
                  "key 1", "wait-port 300", "key Esc", "key Enter", "key N", "key Q"},
                 {"--organ-midi", MidiPath(folder)});
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))),
            "C0 13 90 3C 64 80 3C 00 B0 7B 00 C0 13 90 3C 64 80 3C 00 B0 7B 00")
      << run.err;
}

// A write that fails (a full disc, a USB MIDI interface pulled) stops the
// play with exit 1, said once, as a failing organ port does.
TEST(MidiOut, AWriteThatFailsStopsThePlay) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", Music({Bar({{2}, {2}, {}})}, 1));
  folder.Write("TUNE.asc", std::string("\x05\x00\x04", 3));
  for (const char* tune : {"TUNE.exp", "TUNE.asc"}) {
    auto run = RunProgramRaw(folder, {"--play", tune, "--organ-midi", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1) << tune << run.err;
    EXPECT_NE(run.err.find("tunewerk: --organ-midi /dev/full: No space left on device\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("No space"), run.err.rfind("No space")) << run.err;
    EXPECT_NE(run.err.find(": MIDI out took no more messages\n"), std::string::npos) << run.err;
  }
}

// A middle-c that puts notes of the organ beyond MIDI's range: the play
// says how many cannot be sent, once, and plays the rest.
TEST(MidiOut, NotesThatMidiCannotCarryAreCountedAtPlayTime) {
  TempFolder folder;
  WithSmallOrgan(folder);
  // Key-frame position 41 at 127: 40 and 39, the organ's top notes, above it.
  folder.Write("TUNEWERK.INI", "[midi]\nmiddle-c = 127\n");
  folder.Write("TUNE.exp", Music({Bar({{0}, {2}, {}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", MidiPath(folder), "--organ-tick-ms", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("tunewerk: --organ-midi " + MidiPath(folder) +
                         ": 2 notes of the organ lie outside MIDI notes 0 to 127 with middle-c "
                         "127 and cannot be sent; TUNEWERK.INI's [midi] middle-c moves them\n"),
            std::string::npos)
      << run.err;
  // Position 39 is 129 and goes nowhere; position 41 is 127.
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "C0 13 90 7F 64 80 7F 00 B0 7B 00");

  // The editor's play says it on the bottom line of the screen.
  folder.Write("TEMPDIRE", "");
  auto edited =
      RunProgram(folder,
                 {"key x", "key x", "key E", "key Enter", "move 600 460", "key 1", "wait-port 150",
                  DumpLine(folder, "played"), "key Esc", "key Enter", "key N", "key Q"},
                 {"--organ-midi", (folder.root / "edited.bin").string()});
  const std::string says = "MIDI out cannot send 2 notes of the organ: outside MIDI's 0 to 127";
  EXPECT_EQ(DumpAt(folder, "played").Text(0, 29, static_cast<int>(says.size())), says)
      << edited.err;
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
  EXPECT_EQ(Hex(got), "C0 13 90 3C 64 80 3C 00 B0 7B 00");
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
  EXPECT_EQ(Hex(TempFolder::ReadPath(MidiPath(folder))), "C0 13 90 3C 64 80 3C 00 B0 7B 00")
      << run.err;
}

}  // namespace
