// SPDX-License-Identifier: GPL-2.0-or-later
// TUNEWERK.CON as the start-up loads it, with the derived tables computed
// from whatever the file holds.
#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "fuzz_support.h"
#include "tune/bar_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FreshRun({});
  config::ResetConfig();
  config::SetPrinterDefaults(config::gConfig);
  config::ResetDerived();
  tune::ResetBarStore();
  fuzzing::WriteFile(fuzzing::WorkFolder() / "TUNEWERK.CON",
                     std::string_view(reinterpret_cast<const char*>(data), size));
  const int code = config::LoadConfiguration();
  fuzzing::Require(code == 0 || size > static_cast<size_t>(platform::ReadLimitFor("TUNEWERK.CON")),
                   "a regular file within the limit is read");
  config::CountConfiguration();
  config::DeriveTables();
  const config::DerivedConfig& d = config::gDerived;
  fuzzing::Require(d.ColumnBytes >= 1 && d.ColumnBytes <= config::kColumnBytes, "B is 1 to 15");
  fuzzing::Require(d.PortByteCount <= config::kColumnBytes, "N is at most 15");
  fuzzing::Require(d.NoteSpan <= config::kColumnPositions, "the note span fits a column");
  fuzzing::Require(d.StaffStepCount <= config::kStaffSteps, "P fits the step tables");
  // Notes stand on the staff's steps; control rows follow below it.
  for (int i = 0; i < config::kColumnPositions; ++i) {
    const bool note = i < d.NoteSpan;
    for (const config::Notation& n : {d.SharpNotation[i], d.FlatNotation[i]})
      fuzzing::Require(n.Glyph <= 3 && (!note || n.Step < config::kStaffSteps),
                       "notation within the staff tables");
  }
  // The record goes back to the file as it came (the texts cut to 20).
  const auto encoded = config::EncodeConfig(config::gConfig);
  config::OrganConfig again;
  config::DecodeConfig(encoded.data(), encoded.size(), again);
  fuzzing::Require(config::EncodeConfig(again) == encoded, "the record survives a save and a load");
  tune::AllocateBars();
  fuzzing::Require(
      tune::gBarStore.BarCapacity >= 1 && tune::gBarStore.BarCapacity <= tune::kMaxBars,
      "the bar store holds 1 to 320 bars");
  return 0;
}
