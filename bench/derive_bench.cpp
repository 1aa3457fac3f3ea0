// SPDX-License-Identifier: GPL-2.0-or-later
// Time to count an organ's key map and derive its note tables, for the widest
// column (120 positions) and for the demo organ.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "config/derived.h"

namespace {

std::array<uint8_t, 24> MapOfRanges(int firstNote, int lastNote, int firstControl,
                                    int lastControl) {
  std::array<uint8_t, 24> map{};
  auto set = [&map](int p) { map[p / 8] |= static_cast<uint8_t>(1u << (p % 8)); };
  for (int p = firstNote; p <= lastNote; ++p) set(p);
  for (int p = firstControl; p <= lastControl; ++p) set(p);
  return map;
}

void Derive(benchmark::State& state, const std::array<uint8_t, 24>& map) {
  config::DerivedConfig d;
  for (auto _ : state) {
    config::CountConfiguration(map, d);
    config::DeriveTables(d);
    benchmark::DoNotOptimize(d);
  }
}

void BM_DeriveWidestOrgan(benchmark::State& state) {
  Derive(state, MapOfRanges(0, 71, 144, 191));  // 72 notes and 48 controls
}
BENCHMARK(BM_DeriveWidestOrgan);

void BM_DeriveDemoOrgan(benchmark::State& state) {
  Derive(state, MapOfRanges(5, 41, 144, 147));
}
BENCHMARK(BM_DeriveDemoOrgan);

}  // namespace
