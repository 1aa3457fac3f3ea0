// SPDX-License-Identifier: GPL-2.0-or-later
// The organ commands without the screens, run in-process: --compress
// writes the very file the editor's compressed save writes.
#include "organ/organ_commands.h"

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "organ/compressed_file.h"
#include "organ_fixture.h"
#include "tune/music_file.h"

namespace {

class OrganCommandsTest : public organtest::OrganTest {};

TEST_F(OrganCommandsTest, CompressWritesTheFileOfTheCompressedSave) {
  Start({"key y", "key n"}, {0, 2, 3, 4, 9, 10, 11, 12, 20, 150, 151});
  const auto config = config::EncodeConfig(config::gConfig);
  folder.Write(config::kConfigFileName, std::string(config.begin(), config.end()));
  // A tune with runs inside bars, across bar lines and across a change of
  // ticks, and a bit at a position the organ lacks.
  for (int b = 1; b <= 6; ++b) {
    for (int c = 0; c < 48; ++c) SetNote(b, c, (c / 7 + b) % 13);
    tune::ClockTicks(b) = static_cast<uint8_t>(b == 4 ? 100 : b == 5 ? 1 : 7);
  }
  SetNote(6, 47, 1);
  tune::gSavedBarCount = static_cast<int16_t>(tune::LastUsedBar());
  ASSERT_EQ(tune::gSavedBarCount, 6);
  organ::SaveCompressed();
  const std::string saved = folder.Read("TUNE.asc");
  ASSERT_FALSE(saved.empty());

  // The music file as the editor saves it.
  std::string music(reinterpret_cast<const char*>(tune::EncodeTuneHeader(tune::gTuneHeader).data()),
                    tune::kTuneHeaderSize);
  music.append(reinterpret_cast<const char*>(tune::StoredBar(1)),
               6 * 48 * static_cast<size_t>(B()));
  folder.Write("TUNE.exp", music);
  tune::ResetBarStore();
  tune::ResetTuneHeader();
  EXPECT_EQ(organ::CompressCommand({"tune.EXP", "OUT.asc"}), 0);
  EXPECT_EQ(folder.Read("OUT.asc"), saved);
}

}  // namespace
