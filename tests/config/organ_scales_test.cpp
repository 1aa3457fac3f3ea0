// The scale folders of examples/organs/: their TUNEWERK.CON and Midiconv.set
// are what the program's own encoders make of the scales (as
// tools/scale_folders writes them), and each scale lies on the key frame as
// the staff reads it, its note map filling the organ's column bytes.
#include "../../tools/organ_scales.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/derived.h"
#include "midi/midi_settings.h"

namespace {

std::string Committed(const std::string& scale, const std::string& name) {
  std::ifstream in(std::string(TUNEWERK_SOURCE_DIR) + "/examples/organs/" + scale + "/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScaleFolder : public ::testing::TestWithParam<scales::OrganScale> {};

TEST_P(ScaleFolder, CommittedFilesAreTheEncodersBytes) {
  const scales::OrganScale& scale = GetParam();
  EXPECT_TRUE(Committed(scale.Name, "TUNEWERK.CON") == scales::ConfigBytes(scale))
      << "run: scale_folders examples/organs";
  EXPECT_TRUE(Committed(scale.Name, "Midiconv.set") == scales::SettingsBytes(scale))
      << "run: scale_folders examples/organs";
  EXPECT_FALSE(Committed(scale.Name, "TUNEWERK.INI").empty());
  EXPECT_FALSE(Committed(scale.Name, "README.txt").empty());
}

TEST_P(ScaleFolder, TheNotesOfTheScaleAndNoControls) {
  const scales::OrganScale& scale = GetParam();
  const config::OrganConfig c = scales::ConfigOf(scale);
  config::DerivedConfig d;
  config::CountConfiguration(c.UsedKeyMap, d);
  EXPECT_EQ(d.UsedNotes, static_cast<int>(scale.MidiNotes.size()));
  EXPECT_EQ(d.UsedControls, 0);
  EXPECT_EQ(d.TopUsedNote, 101 - scale.MidiNotes.back());
  EXPECT_EQ(d.BottomUsedNote, 101 - scale.MidiNotes.front());
  for (int m : scale.MidiNotes) EXPECT_TRUE(config::PositionUsed(c, 101 - m)) << m;
  // The note map's column bytes are the organ's, so that a conversion reads
  // as a tune of it.
  EXPECT_EQ(scales::SettingsOf(scale).MidiColumnBytes, d.ColumnBytes);
  EXPECT_LE(std::string(scale.ConfigName).size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleFolder, ::testing::ValuesIn(scales::Scales()),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           return "Notes" + name.substr(0, name.find('-'));
                         });

}  // namespace
