// SPDX-License-Identifier: GPL-2.0-or-later
// The organ commands without the screens: the compressed file of a music
// file, and playing a music or compressed file to the organ port. Both work
// on the organ of the working folder's TUNEWERK.CON.
#include "organ/organ_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "files/file_names.h"
#include "files/save_bytes.h"
#include "organ/column_port.h"
#include "organ/compressed_file.h"
#include "organ/run_folding.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/organ/command_console.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "screen/messages.h"
#include "tune/bar_store.h"
#include "tune/header_repair.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace organ {

namespace {

constexpr int kInterrupted = 130;  // the shell's code for a run ended by Ctrl+C
constexpr int kNotSent = 1;        // the organ port took no more bytes

int Fail(const std::string& text) {
  return platform::Fail(2, text);
}

int FailLoad(const std::string& text) {
  Fail(text);
  return -1;
}

std::string BaseOf(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

std::string IoText(int code) {
  return screen::IoErrorText(code);
}

}  // namespace

// TUNEWERK.CON read and derived, the bar store reserved. Empty, or what is wrong.
std::string LoadOrgan() {
  if (std::string why = config::LoadOrganForCommand(); !why.empty()) return why;
  tune::AllocateBars();
  if (tune::gBarStore.BarCapacity == 0) return "not enough memory for even one bar of music";
  return {};
}

// Reads a music file into the tune header and the bar store. The number of
// bars read, or -1 after a message.
int LoadMusicFile(const std::string& fileName) {
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  if (int code = platform::TakeIoCode()) return FailLoad(fileName + ": " + IoText(code));
  const long long size = platform::WholeSize(file);
  const long long blockSize = tune::gBarStore.BlockSize;
  if (size < static_cast<long long>(tune::kTuneHeaderSize))
    return FailLoad(fileName + " is not a music file: it is shorter than a tune header");
  const long long barBytes = size - static_cast<long long>(tune::kTuneHeaderSize);
  if (barBytes % blockSize != 0)
    return FailLoad(fileName + " does not fit this organ: its bars are not " +
                    std::to_string(blockSize) + " bytes each");
  std::array<uint8_t, tune::kTuneHeaderSize> header{};
  platform::ReadBytes(file, header.data(), header.size());
  tune::DecodeTuneHeader(header.data(), tune::gTuneHeader);
  // As the editor does when it opens the tune, so that a play or a
  // compressed file sends what the editor would (never a duration of 0).
  if (tune::RepairTuneHeader(tune::gTuneHeader))
    std::fprintf(stderr,
                 "tunewerk: %s: values of its header out of range are taken as the nearest\n",
                 fileName.c_str());
  long long bars = barBytes / blockSize;
  if (bars > tune::gBarStore.BarCapacity) {
    std::fprintf(stderr, "tunewerk: %s has %lld bars; the first %d are taken\n", fileName.c_str(),
                 bars, tune::gBarStore.BarCapacity);
    bars = tune::gBarStore.BarCapacity;
  }
  tune::ClearBars();
  platform::ReadBytes(file, tune::StoredBar(1), static_cast<size_t>(bars * blockSize));
  if (int code = platform::TakeIoCode()) return FailLoad(fileName + ": " + IoText(code));
  platform::Close(file);
  platform::TakeIoCode();
  return static_cast<int>(bars);
}

bool LoadCompressedFile(const std::string& fileName, std::vector<uint8_t>& records) {
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  if (int code = platform::TakeIoCode()) {
    Fail(fileName + ": " + IoText(code));
    return false;
  }
  const long long size = platform::FileSize(file);
  const int recordSize = config::gDerived.PortByteCount + 1;
  if (size % recordSize != 0) {
    Fail(fileName + " does not fit this organ: its " + std::to_string(size) +
         " bytes are not whole records of " + std::to_string(recordSize));
    return false;
  }
  records.resize(static_cast<size_t>(size));
  platform::ReadBytes(file, records.data(), records.size());
  platform::Close(file);
  if (int code = platform::TakeIoCode()) {
    Fail(fileName + ": " + IoText(code));
    return false;
  }
  return true;
}

std::string PlayFileName(const std::string& arg, std::string& base, std::string& extension) {
  extension = files::ExtensionOf(arg);
  base = extension.empty() ? arg : BaseOf(arg);
  if (!files::IsTypedBaseName(base) ||
      (extension != "" && extension != "asc" && extension != "exp"))
    return arg + " is not a music file (.exp) or compressed file (.asc) in the working folder";
  return {};
}

std::string TuneName(const std::string& arg, std::string& base) {
  base = files::ExtensionOf(arg) == "exp" ? BaseOf(arg) : arg;
  if (!files::IsTypedBaseName(base))
    return arg + " is not a tune name (1 to 8 letters and digits, in the working folder)";
  return {};
}

namespace {

// Where a play stands, for its progress line: the tenths of a second of
// music sent against the whole.
struct Progress {
  const char* unit = "bar";
  long long count = 0;
  long long total = 0;
  long long ticksDone = 0;
  long long ticksTotal = 0;
  int lastShown = -1000;  // hundredths of the time of day at the last line
  bool terminal = false;
};

std::string Clock(long long ticks) {
  const long long tenths = ticks * platform::GetOptions().organTickMs / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

void ShowProgress(Progress& p, bool last) {
  int h, m, s, hundredths;
  platform::GetTime(h, m, s, hundredths);
  const int now = ((h * 60 + m) * 60 + s) * 100 + hundredths;
  // A terminal gets the line rewritten five times a second; a log gets the last one.
  if (!last && (!p.terminal || (now - p.lastShown >= 0 && now - p.lastShown < 20))) return;
  p.lastShown = now;
  std::fprintf(stderr, "%s%s %lld of %lld, %s of %s%s", p.terminal ? "\r" : "", p.unit, p.count,
               p.total, Clock(p.ticksDone).c_str(), Clock(p.ticksTotal).c_str(),
               last ? "\n" : "  ");
  std::fflush(stderr);
}

// where: "bar", "record" with its number, or a column without one.
int NotSent(Progress& p, const char* where, long long number) {
  ShowProgress(p, true);
  const std::string at =
      number > 0 ? std::string(where) + " " + std::to_string(number) : std::string("the ") + where;
  const bool midi = !platform::GetOptions().organMidi.empty();
  std::fprintf(stderr, "tunewerk: the play stopped at %s: %s\n", at.c_str(),
               midi ? "MIDI out took no more messages" : "the organ port took no more bytes");
  return kNotSent;
}

// The stop column, and the last progress line; a stop column the port
// refuses is a play that failed too.
int EndPlay(Progress& p) {
  SendStop();
  ShowProgress(p, true);
  if (platform::OrganPortFailed()) return NotSent(p, "stop column", 0);
  return platform::StopRequested() ? kInterrupted : 0;
}

int PlayCompressed(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  if (!LoadCompressedFile(fileName, bytes)) return 2;
  const int recordSize = config::gDerived.PortByteCount + 1;

  Progress p;
  p.unit = "record";
  p.total = static_cast<long long>(bytes.size()) / recordSize;
  p.terminal = platform::ErrorOutputIsTerminal();
  for (long long r = 0; r < p.total; ++r)
    p.ticksTotal += bytes[static_cast<size_t>(r * recordSize)];
  platform::CatchInterrupt();
  for (long long r = 0; r < p.total && !platform::StopRequested(); ++r) {
    for (int i = 0; i < recordSize; ++i)
      SendPortByte(bytes[static_cast<size_t>(r * recordSize + i)]);
    if (platform::OrganPortFailed()) return NotSent(p, "record", r + 1);
    p.count = r + 1;
    p.ticksDone += bytes[static_cast<size_t>(r * recordSize)];
    ShowProgress(p, false);
  }
  return EndPlay(p);
}

int PlayMusic(const std::string& fileName) {
  const int bars = LoadMusicFile(fileName);
  if (bars < 0) return 2;
  const int n = config::gDerived.PortByteCount;
  Progress p;
  p.total = bars;
  p.terminal = platform::ErrorOutputIsTerminal();
  p.ticksTotal = kLeadInTicks;
  for (int b = 1; b <= bars; ++b) p.ticksTotal += tune::kBarColumns * tune::ClockTicks(b);
  platform::CatchInterrupt();
  SendLeadIn();
  if (platform::OrganPortFailed()) return NotSent(p, "lead-in column", 0);
  p.ticksDone = kLeadInTicks;
  // The same records as playing the bars from the editor, a column at a time
  // so that Ctrl+C is answered within one column.
  const int columnBytes = tune::gBarStore.BlockSize / tune::kBarColumns;
  for (int b = 1; b <= bars && !platform::StopRequested(); ++b) {
    const uint8_t ticks = tune::ClockTicks(b);
    for (int c = 0; c < tune::kBarColumns && !platform::StopRequested(); ++c) {
      ColumnBytes column{};
      std::copy_n(tune::StoredBar(b) + c * columnBytes, columnBytes, column.begin());
      const PackedColumn packed = PackColumn(column);
      SendPortByte(ticks);
      for (int j = 0; j < n; ++j) SendPortByte(packed.PortBytes[j]);
      if (platform::OrganPortFailed()) return NotSent(p, "bar", b);
      p.ticksDone += ticks;
      ShowProgress(p, false);
    }
    p.count = b;
  }
  return EndPlay(p);
}

}  // namespace

int CompressCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Fail("usage: tunewerk --compress TUNE [OUT.asc]");
  std::string base;
  if (std::string why = TuneName(args[0], base); !why.empty()) return Fail(why);
  std::string out = args.size() == 2 ? args[1] : base + ".asc";
  if (std::string why =
          files::CheckOutputName(out, "asc", "--compress writes a compressed tune file");
      !why.empty())
    return Fail(why);
  if (std::string why = LoadOrgan(); !why.empty()) return Fail(why);
  if (LoadMusicFile(base + ".exp") < 0) return 2;

  // The bars a save of this tune writes, folded as the editor's save does.
  const int m = tune::LastUsedBar();
  if (m == 0) return Fail(base + ".exp holds no notes: no compressed file written");
  const std::vector<uint8_t> records = FoldRuns(m);
  if (std::string error; !files::SaveBytes(out, records, error)) return Fail(error);
  std::printf("%s: %zu bytes (hexadecimal %s), bars 1 to %d\n", out.c_str(), records.size(),
              HexText(static_cast<long long>(records.size())).c_str(), m);
  return 0;
}

int PlayCommand(const std::vector<std::string>& args) {
  if (args.size() != 1)
    return Fail("usage: tunewerk --play FILE (a music file .exp or compressed file .asc)");
  std::string base, extension;
  if (std::string why = PlayFileName(args[0], base, extension); !why.empty()) return Fail(why);
  if (std::string why = LoadOrgan(); !why.empty()) return Fail(why);
  // A bare name plays the compressed file when there is one.
  if (extension.empty()) extension = platform::FindFiles(base + ".asc").empty() ? "exp" : "asc";
  const std::string fileName = base + "." + extension;
  return extension == "asc" ? PlayCompressed(fileName) : PlayMusic(fileName);
}

}  // namespace organ
