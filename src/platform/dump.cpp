// SPDX-License-Identifier: GPL-2.0-or-later
// The headless screen dump.
#include "platform/dump.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/run_files.h"
#include "platform/safe_save.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace platform {

std::string ScreenDump() {
  const VideoState& v = Video();
  const bool graphics = v.mode == kGraphicsMode;
  const int rows = graphics ? kGraphRows : kTextRows;
  const Cell* cells = graphics ? v.graphCells.data() : v.pages[v.activePage].cells.data();
  std::string out;
  char line[64];
  if (graphics)
    std::snprintf(line, sizeof line, "mode 12h border %d\n", v.border);
  else
    std::snprintf(line, sizeof line, "mode %d page %d border %d\n", v.mode, v.activePage, v.border);
  out += line;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) out += Utf8Of(cells[r * kColumns + c].ch);
    out += '\n';
  }
  out += "--\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      std::snprintf(line, sizeof line, "%02X", cells[r * kColumns + c].attr);
      out += line;
    }
    out += '\n';
  }
  out += "--\n";
  if (graphics) {
    for (const PixelText& t : v.pixelTexts) {
      std::snprintf(line, sizeof line, "text %d %d %d: ", t.x, t.y, t.colour);
      out += line + Utf8Of(t.text) + "\n";
    }
  }
  out += "--\n";
  for (const Tone& t : TonesSinceDump()) {
    std::snprintf(line, sizeof line, "tone %d %lld\n", t.hz, t.ms);
    out += line;
  }
  TonesSinceDump().clear();
  return out;
}

bool WriteDump(const std::string& path) {
  // A file, through the safe save: never a FIFO or device that could hold the
  // run up for ever.
  const std::string dump = ScreenDump();
  return SaveFile(path, dump.data(), dump.size()) == 0;
}

std::string RunFileAtPicture(const std::string& path, const char* what) {
  const RunFile file = FileOfTheRun(path, GetOptions());
  switch (file.kind) {
    case RunFile::Kind::None:
      return {};
    case RunFile::Kind::OwnName:
      return std::string("it is one of TUNEWERK's own files, which ") + what + " would replace";
    case RunFile::Kind::OwnFile:
      return "it is " + file.name + " by another name (a hard link), one of TUNEWERK's own files";
    case RunFile::Kind::Input:
      break;
  }
  return "it is " + file.name + ", which this run reads";
}

}  // namespace platform
