// SPDX-License-Identifier: GPL-2.0-or-later
// Time to read an organ profile: the demo's, and files of 1 MiB (the most a
// profile may be) made of the lines that cost the reader most: one problem
// a line, and sections refused one after another, each with a key.
#include <benchmark/benchmark.h>

#include <string>

#include "config/organ_profile.h"
#include "platform/dos_files.h"

namespace {

// Lines repeated up to the limit.
std::string FilledWith(const std::string& lines) {
  std::string text;
  while (text.size() + lines.size() <= static_cast<size_t>(platform::kMiB)) text += lines;
  return text;
}

void Read(benchmark::State& state, const std::string& text) {
  config::OrganProfile profile;
  size_t problems = 0;
  for (auto _ : state) {
    problems = config::ReadOrganProfile(text, config::kProfileControls, profile).size();
    benchmark::DoNotOptimize(profile);
  }
  state.counters["problems"] = static_cast<double>(problems);
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ReadDemoProfile(benchmark::State& state) {
  Read(state,
       "[control 1]\nrole = register\nname = Violin pipes\nprogram = 40\n[control 2]\nrole = "
       "register\nname = Flute pipes\nprogram = 73\n[control 3]\nrole = drum\nname = Bass "
       "drum\nnote = 36\nlength = 80\n[voice]\nprogram = 19\n[midi]\nchannel = 1\nmiddle-c = 60\n");
}
BENCHMARK(BM_ReadDemoProfile);

void BM_ReadProfileOfBadLines(benchmark::State& state) {
  Read(state, FilledWith("x\n"));
}
BENCHMARK(BM_ReadProfileOfBadLines)->Unit(benchmark::kMillisecond);

void BM_ReadProfileOfRefusedSections(benchmark::State& state) {
  Read(state, FilledWith("[x]\nk = v\n"));
}
BENCHMARK(BM_ReadProfileOfRefusedSections)->Unit(benchmark::kMillisecond);

void BM_ReadProfileOfUnknownKeys(benchmark::State& state) {
  std::string text = "[voice]\n";
  for (int i = 0; text.size() < static_cast<size_t>(platform::kMiB) - 32; ++i)
    text += "colour" + std::to_string(i) + " = red\n";
  Read(state, text);
}
BENCHMARK(BM_ReadProfileOfUnknownKeys)->Unit(benchmark::kMillisecond);

}  // namespace
