// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI out to a serial MIDI adapter: a terminal is set raw, so that every
// byte goes out as it is, and to the speed of [midi] baud. A pseudo-terminal
// left as the kernel makes it (cooked) stands in for the adapter; its line
// is read back with the kernel's termios2, which knows speeds that have no
// B constant, such as MIDI's 31250.
#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "voices_e2e_helpers.h"

using namespace testsupport;
using namespace voicese2e;

namespace {

struct CookedTerminal {
  int master = -1;
  int slave = -1;  // held open, so that the line keeps what the program set
  std::string name;

  CookedTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~CookedTerminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  termios2 Line() const {
    termios2 line{};
    ioctl(slave, TCGETS2, &line);
    return line;
  }
  std::string Sent() const {
    std::string got;
    char buffer[256];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<size_t>(n));
    return got;
  }
};

TEST(MidiSerial, ATerminalIsSetRawSoThatEveryByteGoesOutAsItIs) {
  CookedTerminal terminal;
  ASSERT_GE(terminal.slave, 0) << "no pseudo-terminal";
  ASSERT_TRUE(terminal.Line().c_oflag & ONLCR);  // cooked: 0A would go out as 0D 0A
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI", "[voice]\nprogram = 10\n");  // a program change C0 0A
  folder.Write("TUNE.exp", Music({Bar({{2}, {}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", terminal.name, "--organ-tick-ms", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hex(terminal.Sent()), "C0 0A 90 3C 64 80 3C 00 B0 7B 00");
  const termios2 line = terminal.Line();
  EXPECT_FALSE(line.c_oflag & OPOST);
  EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(line.c_iflag & (IXON | ICRNL));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS));
}

TEST(MidiSerial, TheLineTakesTheSpeedOfTheProfile) {
  CookedTerminal terminal;
  ASSERT_GE(terminal.slave, 0) << "no pseudo-terminal";
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNEWERK.INI", "[midi]\nbaud = 31250\n");
  folder.Write("TUNE.exp", Music({Bar({{2}, {}})}, 1));
  auto run = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", terminal.name, "--organ-tick-ms", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(terminal.Line().c_ospeed, 31250u);
  EXPECT_EQ(terminal.Line().c_ispeed, 31250u);
  EXPECT_EQ(Hex(terminal.Sent()), "C0 13 90 3C 64 80 3C 00 B0 7B 00");

  // A file has no speed: the same profile plays into one without a word.
  auto file = RunProgramRaw(
      folder, {"--play", "TUNE", "--organ-midi", "organ.bin", "--organ-tick-ms", "1"});
  EXPECT_EQ(file.exitCode, 0) << file.err;
  EXPECT_EQ(file.err, "bar 1 of 1, 0:00.0 of 0:00.0\n");
}

}  // namespace
