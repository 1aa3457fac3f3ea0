// SPDX-License-Identifier: GPL-2.0-or-later
// Time to make the punching template of a full store (320 bars): the printer
// stream, the full-scale drawing, and the PDF written through the module.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "printing/book_in_force.h"
#include "printing/book_music.h"
#include "printing/pdf_template.h"
#include "printing/template_print.h"
#include "printing/template_printer.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

using benchsupport::BenchFolder;

// The widest organ (120 keys on 120 holes) with dense music: half of all
// keys sound in every column; or the demo's 41 keys with about four a column.
void FullStore(bool widest) {
  platform::StartHeadlessForTest({});
  config::ResetConfig();
  config::ResetDerived();
  config::OrganConfig& c = config::gConfig;
  config::SetPrinterDefaults(c);
  c.ConfigName = widest ? "Widest" : "Demo-like";
  const int notes = widest ? 72 : 37;
  for (int p = 0; p < notes; ++p) config::TogglePosition(c, p);
  for (int p = 144; p < (widest ? 192 : 148); ++p) config::TogglePosition(c, p);
  const int keys = widest ? 120 : 41;
  c.KeyplateHoles = static_cast<int16_t>(keys);
  c.HoleWidthFactor = widest ? 3000 : 800;
  for (int k = 1; k <= keys; ++k) c.KeyPositions[k - 1] = static_cast<int16_t>(k);
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ClearWorkBar();
  for (size_t i = 0; i < tune::gBarStore.Bytes.size(); ++i) {
    const uint8_t dense = static_cast<uint8_t>(i * 131);
    const uint8_t sparse = (i / 6) % 3 == 0 ? static_cast<uint8_t>(1u << (i % 8)) : 0;
    tune::gBarStore.Bytes[i] = widest ? dense : sparse;
  }
  tune::ResetTuneHeader();
  tune::gTuneName = "BENCH";
}

void BM_TemplateStreamFullStore(benchmark::State& state) {
  BenchFolder folder;
  FullStore(state.range(0) != 0);
  long long bytes = 0;
  for (auto _ : state) {
    tune::gCurrentBar = 1;
    tune::LoadWorkBar(1);
    printing::TemplatePrinter printer;
    printing::OpenTemplatePrinter(printer, "BENCH");
    int code = 0;
    if (printing::SendTemplate(printer, tune::kMaxBars, false, code) != printing::PrintEnd::kDone)
      state.SkipWithError("the template did not go out");
    printing::CloseTemplatePrinter(printer);
    bytes = std::filesystem::file_size(folder.path / "BENCH.PRN");
  }
  state.counters["stream_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TemplateStreamFullStore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TemplateDrawingFullStore(benchmark::State& state) {
  FullStore(state.range(0) != 0);
  size_t sheets = 0;
  for (auto _ : state) {
    printing::PdfTemplateInput input;
    input.music = printing::StoredMusic(1, tune::kMaxBars);
    input.title = "Bench";
    const auto doc =
        printing::BuildPdfTemplate(input, printing::BookGeometryInForce(), printing::PdfSettings{});
    sheets = doc.pages.size();
    benchmark::DoNotOptimize(doc.pages.data());
  }
  state.counters["sheets"] = static_cast<double>(sheets);
}
BENCHMARK(BM_TemplateDrawingFullStore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TemplatePdfFullStore(benchmark::State& state) {
  BenchFolder folder;
  FullStore(state.range(0) != 0);
  const std::string path = (folder.path / "BENCH.pdf").string();
  for (auto _ : state) {
    std::string error;
    if (!printing::WriteTemplatePdf(1, tune::kMaxBars, printing::PdfSettings{}, path, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_TemplatePdfFullStore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
