// SPDX-License-Identifier: GPL-2.0-or-later
// In-process tests of organ output: a fresh headless machine in a temporary
// working folder, an organ of the given used positions, the bar store
// reserved, and the organ port collecting its bytes in a file.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "files/picker.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace organtest {

// The first `count` note positions of the key frame (0, 1, ...), so that
// column position p is key-frame position p, B = N = (count + 7) / 8.
inline std::vector<int> FirstNotes(int count) {
  std::vector<int> positions;
  for (int p = 0; p < count; ++p) positions.push_back(p);
  return positions;
}

class OrganTest : public ::testing::Test {
 public:
  testsupport::TempFolder folder;

  // The machine with its script, the graphics screen, the organ and a new
  // tune named TUNE; the organ port is the file "organ.bin" beside the
  // working folder unless `port` is false.
  void Start(const std::vector<std::string>& script, const std::vector<int>& usedPositions,
             bool port = true) {
    testsupport::FreshMachine(script);
    Setup(usedPositions, port);
  }

  void Setup(const std::vector<int>& usedPositions, bool port = true) {
    platform::SetWorkingFolder(folder.work.string());
    if (port) platform::MutableOptions().organPort = PortPath();
    platform::InitGraph();
    config::ResetConfig();
    config::ResetDerived();
    for (int p : usedPositions) config::TogglePosition(config::gConfig, p);
    config::CountConfiguration();
    config::DeriveTables();
    tune::ResetBarStore();
    tune::AllocateBars();
    tune::ResetTuneHeader();
    tune::gTuneName = "TUNE";
    files::ResetPickers();
  }

  void TearDown() override {
    platform::ClosePorts();
    platform::SetWorkingFolder(".");
    platform::MutableOptions() = platform::Options{};
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
    files::ResetPickers();
  }

  std::string PortPath() const { return (folder.root / "organ.bin").string(); }
  std::string PortBytes() const {
    return testsupport::TempFolder::ReadPath(folder.root / "organ.bin");
  }

  int B() const { return config::gDerived.ColumnBytes; }
  int N() const { return config::gDerived.PortByteCount; }

  // Sets column position p in column c of a stored bar.
  void SetNote(int bar, int column, int position) {
    tune::StoredBar(bar)[column * B() + position / 8] |= static_cast<uint8_t>(1 << (position % 8));
  }
  // Neighbouring columns of the bar differ: column c sounds note position
  // c mod the note span.
  void FillDifferent(int bar) {
    for (int c = 0; c < tune::kBarColumns; ++c) SetNote(bar, c, c % config::gDerived.NoteSpan);
  }
  void FillSame(int bar, int position) {
    for (int c = 0; c < tune::kBarColumns; ++c) SetNote(bar, c, position);
  }

  // A column record of zeros behind a duration byte, as a string.
  std::string ZeroRecord(uint8_t duration) const {
    return std::string(1, static_cast<char>(duration)) +
           std::string(static_cast<size_t>(N()), '\0');
  }
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

}  // namespace organtest
