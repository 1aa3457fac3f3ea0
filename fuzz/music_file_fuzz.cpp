// SPDX-License-Identifier: GPL-2.0-or-later
// Music files as the editor loads them, at every column width B from 1 to 15
// and at several bar capacities: the first byte chooses both, the rest is the file.
#include "config/derived.h"
#include "config/organ_config.h"
#include "fuzz_support.h"
#include "tune/bar_store.h"
#include "tune/music_file.h"
#include "tune/tune_header.h"

namespace {

// An organ whose columns are B bytes wide: 8B - 1 notes from position 0 down
// and one control.
void OrganOfWidth(int columnBytes) {
  config::ResetConfig();
  config::SetPrinterDefaults(config::gConfig);
  const int notes = 8 * columnBytes - 1;
  for (int p = 0; p < notes; ++p) config::TogglePosition(config::gConfig, p);
  config::TogglePosition(config::gConfig, config::kFirstControl + 3);
  config::ResetDerived();
  config::CountConfiguration();
  config::DeriveTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input input{data, size};
  const uint8_t choice = input.Byte();
  const int columnBytes = 1 + choice % 15;
  static const long long capacities[] = {320, 150, 7, 1};  // in bars
  const long long bars = capacities[(choice / 15) % std::size(capacities)];

  // Two file errors at most, each shown with a key wait.
  fuzzing::FreshRun({"key x", "key x", "key x"});
  OrganOfWidth(columnBytes);
  fuzzing::Require(config::gDerived.ColumnBytes == columnBytes,
                   "the organ has the width asked for");
  // The store is reserved again only when its size changes; cleared, it is
  // the store of a fresh run.
  static long long reservedFor = -1;
  platform::MutableOptions().freeMemory = bars * 48 * columnBytes;
  if (reservedFor != *platform::GetOptions().freeMemory) {
    tune::ResetBarStore();
    tune::AllocateBars();
    reservedFor = *platform::GetOptions().freeMemory;
  }
  tune::ClearBars();
  tune::gCurrentBar = 1;
  tune::ResetTuneHeader();
  tune::gTuneName = "FUZZ";
  fuzzing::WriteFile(fuzzing::WorkFolder() / "FUZZ.exp", input.Rest());
  try {
    tune::LoadTune();
  } catch (const platform::ScriptUsedUp&) {
  }
  const tune::TuneHeader& h = tune::gTuneHeader;
  fuzzing::Require(h.Title.size() <= tune::kTitleMax, "the title fits its field");
  fuzzing::Require(h.ConfigName.size() <= tune::kHeaderConfigNameMax, "the name fits its field");
  const int last = tune::LastUsedBar();
  fuzzing::Require(last >= 0 && last <= tune::gBarStore.BarCapacity, "the last used bar is stored");
  if (last > 0) {
    tune::LoadWorkBar(last);
    tune::StoreWorkBar(last);
  }
  return 0;
}
