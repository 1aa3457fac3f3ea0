// SPDX-License-Identifier: GPL-2.0-or-later
// The organ port and the printer as byte sinks: opened at the first byte,
// started afresh then, devices and regular files only, the printer's
// device errors, and the pacing of the organ on virtual time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "organ/column_port.h"
#include "organ_fixture.h"
#include "platform/ports.h"
#include "platform/sound.h"

namespace {

class PortSinksTest : public organtest::OrganTest {
 public:
  std::string Path(const std::string& name) const { return (folder.root / name).string(); }
  long long NowMs() {
    int h, m, s, hundredths;
    platform::GetTime(h, m, s, hundredths);
    return ((h * 60LL + m) * 60 + s) * 1000 + hundredths * 10;
  }
};

TEST_F(PortSinksTest, RunThatSendsNothingLeavesTheFilesUntouched) {
  testsupport::FreshMachine({});
  folder.Write("TUNEWERK.CON", "configuration");
  platform::MutableOptions().printer = (folder.work / "TUNEWERK.CON").string();
  platform::MutableOptions().organPort = (folder.work / "TUNEWERK.CON").string();
  platform::OpenPrinterChannel();
  platform::ClosePorts();
  EXPECT_EQ(folder.Read("TUNEWERK.CON"), "configuration");
}

TEST_F(PortSinksTest, FirstByteStartsTheFileAfresh) {
  testsupport::FreshMachine({});
  folder.Write("organ.cap", "an earlier run");
  folder.Write("print.cap", "an earlier print");
  platform::MutableOptions().organPort = (folder.work / "organ.cap").string();
  platform::MutableOptions().printer = (folder.work / "print.cap").string();
  EXPECT_EQ(platform::OrganPortSend(7), 0x90);
  EXPECT_EQ(platform::OrganPortSend(8), 0x90);
  EXPECT_EQ(platform::PrinterWrite("\x1B@"), 0);
  EXPECT_EQ(platform::PrinterWrite("line\r\n"), 0);
  EXPECT_EQ(folder.Read("organ.cap"), "\x07\x08");
  EXPECT_EQ(folder.Read("print.cap"), "\x1B@line\r\n");
  EXPECT_EQ(platform::OrganPortBytesSent(), 2);
}

TEST_F(PortSinksTest, PathsThatAreNeitherDeviceNorFileAreRefused) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    std::string organ, printer, why;
  };
  const std::vector<Case> cases = {
      {Path("fifo"), "",
       "--organ-port " + Path("fifo") + " is a FIFO: give a character device or a regular file"},
      {"", folder.root.string(),
       "--printer " + folder.root.string() +
           " is a folder: give a character device or a regular file"},
      {Path("no/such"), "", "--organ-port " + Path("no/such") + ": its folder does not exist"},
  };
  for (const Case& c : cases) {
    platform::Options o;
    o.organPort = c.organ;
    o.printer = c.printer;
    std::string why;
    EXPECT_FALSE(platform::PortPathsUsable(o, why));
    EXPECT_EQ(why, c.why);
  }
  platform::Options fine;
  fine.organPort = "/dev/null";
  fine.printer = Path("new.prn");
  std::string why;
  EXPECT_TRUE(platform::PortPathsUsable(fine, why)) << why;
}

TEST_F(PortSinksTest, FifoMadeAfterStartUpNeverBlocks) {
  testsupport::FreshMachine({});
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  platform::MutableOptions().organPort = Path("fifo");
  platform::MutableOptions().printer = Path("fifo");
  EXPECT_EQ(platform::OrganPortSend(1) & 0x09, 0x09);
  EXPECT_EQ(platform::OrganPortBytesSent(), 1);  // the play goes on as the BIOS would let it
  EXPECT_EQ(platform::PrinterWrite("x"), 152);
}

TEST_F(PortSinksTest, PrinterDeviceErrorsAsDosCodes) {
  testsupport::FreshMachine({});
  platform::MutableOptions().printer = "/dev/full";  // a device that reports no room: paper out
  EXPECT_EQ(platform::PrinterWrite("x"), 159);
  platform::ClosePorts();
  platform::MutableOptions().printer = "/dev/null";
  EXPECT_EQ(platform::PrinterWrite("x"), 0);
  platform::ClosePorts();
  platform::MutableOptions().printer = Path("missing/print.prn");
  EXPECT_EQ(platform::PrinterWrite("x"), 2);
}

// Headless, the virtual clock moves as the organ would hold the columns.
TEST_F(PortSinksTest, HeadlessPlayAdvancesTheVirtualClock) {
  struct Case {
    bool port;
    int tickMs;
  };
  for (const Case c : {Case{true, 10}, Case{false, 10}, Case{false, 20}}) {
    Start({}, organtest::FirstNotes(8), c.port);
    platform::MutableOptions().organTickMs = c.tickMs;
    const long long start = NowMs();
    for (int b : {10, 0, 7, 1, 14, 3, 1, 0}) organ::SendPortByte(static_cast<uint8_t>(b));
    // The stop column's send returns as it begins: after 10 + 7 + 14 ticks.
    EXPECT_EQ(NowMs() - start, 31 * c.tickMs) << c.port << " " << c.tickMs;
    platform::ClosePorts();
  }
}

}  // namespace
