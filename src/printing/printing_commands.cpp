// SPDX-License-Identifier: GPL-2.0-or-later
// The template command: the same stream and PDF as the editor's Alt+L, for a
// music file of the working folder, without the screens.
#include "printing/printing_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "files/file_names.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/platform.h"
#include "printing/template_print.h"
#include "screen/messages.h"
#include "tune/bar_store.h"
#include "tune/music_file.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace printing {

namespace {

constexpr const char* kUsage =
    "usage: tunewerk --template TUNE [--bars FIRST:COUNT] [--pdf OUT.pdf] [--no-pdf] "
    "[--spacing N] [--printer PATH]";

struct Request {
  std::string tune;
  bool hasBars = false;
  long first = 1;
  long count = 1;
  std::string pdfPath;
  bool noPdf = false;
  long spacing = 0;  // 0: the configuration's
};

using platform::Fail;

bool ParseWhole(const std::string& text, long& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

// An empty message when the words make a request.
std::string ParseRequest(const std::vector<std::string>& args, Request& r) {
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord word = SplitOptionWord(args[i]);
    const std::string& arg = word.Name;
    auto value = [&](std::string& into) {
      if (!OptionValue(args, i, word)) return false;
      into = word.Value;
      return true;
    };
    if (word.Joined && arg == "--no-pdf") return "--no-pdf takes no value";
    std::string text;
    if (arg == "--bars") {
      if (!value(text) || !ParseBars(text, r.first, r.count)) return kBarsNeeded;
      r.hasBars = true;
    } else if (arg == "--pdf") {
      if (!value(r.pdfPath) || r.pdfPath.empty()) return "--pdf needs the name of the PDF file";
      if (std::string why = files::CheckOutputPath(r.pdfPath, {"pdf"}, "--pdf writes a PDF");
          !why.empty())
        return why;
    } else if (arg == "--no-pdf") {
      r.noPdf = true;
    } else if (arg == "--spacing") {
      if (!value(text) || !ParseWhole(text, r.spacing) || r.spacing < 1 || r.spacing > 255)
        return "--spacing needs a spacing factor from 1 to 255";
    } else if (arg.rfind("--", 0) == 0) {
      return "--template does not know the option " + arg;
    } else if (r.tune.empty()) {
      r.tune = arg;
    } else {
      return "--template takes one tune, not also " + arg;
    }
  }
  if (r.tune.empty()) return "--template needs the name of a tune";
  return TuneOfCommand(r.tune);
}

// The organ of the working folder, derived, with its bar store. An empty
// message when it is there.
std::string LoadOrgan() {
  config::ResetConfig();
  config::SetPrinterDefaults(config::gConfig);
  if (std::string why = config::LoadOrganForCommand(); !why.empty()) return why;
  if (config::gConfig.KeyplateHoles < 1)
    return "the organ of TUNEWERK.CON has no keyplate holes; set its printer up with tunewerk "
           "setup";
  tune::ResetBarStore();
  tune::AllocateBars();
  if (tune::gBarStore.BarCapacity < 1) return "there is not enough memory for one bar";
  return "";
}

// Reads the music file through the loading the editor uses (tune::LoadTune), after checking
// what would make it stop for a key.
std::string LoadMusic(const std::string& tune) {
  const std::string name = tune + ".exp";
  platform::DosFile file;
  platform::OpenRead(file, name);
  if (int code = platform::TakeIoCode())
    return "the music file " + name + " cannot be read (" + screen::IoErrorText(code) + ")";
  const long long size = platform::WholeSize(file);
  platform::Close(file);
  platform::TakeIoCode();
  const long long barBytes = tune::gBarStore.BlockSize;
  if (size < static_cast<long long>(tune::kTuneHeaderSize) ||
      (size - static_cast<long long>(tune::kTuneHeaderSize)) % barBytes != 0)
    return "the music file " + name + " is not a tune of this organ (" + std::to_string(size) +
           " bytes are not a header and bars of " + std::to_string(barBytes) + " bytes)";
  tune::ResetTuneHeader();
  tune::gTuneName = tune;
  tune::ClearBars();
  tune::LoadTune();
  if (int code = platform::TakeIoCode())
    return "the music file " + name + " cannot be read (" + screen::IoErrorText(code) + ")";
  return "";
}

}  // namespace

std::string TuneOfCommand(std::string& tune) {
  // The tune is named as in the editor; a name that ends in .exp is taken too.
  if (tune.size() > 4 && files::EndsWithNoCase(tune, ".exp")) tune.resize(tune.size() - 4);
  if (!files::IsTypedBaseName(tune))
    return "the tune " + tune +
           " is not a name of 1 to 8 letters, digits or signs of a file in the working folder";
  tune = files::TypedBaseName(tune);
  // Named as the folder spells the music file, so that TUNE.PRN sits beside TUNE.exp.
  const std::vector<std::string> found = platform::FindFiles(tune + ".exp");
  if (!found.empty()) tune = found.front().substr(0, found.front().size() - 4);
  return "";
}

OptionWord SplitOptionWord(const std::string& word) {
  OptionWord split{word, "", false};
  if (const size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
    split.Name = word.substr(0, eq);
    split.Value = word.substr(eq + 1);
    split.Joined = true;
  }
  return split;
}

bool OptionValue(const std::vector<std::string>& args, size_t& i, OptionWord& word) {
  if (!word.Joined) {
    if (i + 1 >= args.size()) return false;
    word.Value = args[++i];
  }
  return !word.Value.empty();
}

bool ParseBars(const std::string& text, long& first, long& count) {
  const size_t colon = text.find(':');
  return colon != std::string::npos && ParseWhole(text.substr(0, colon), first) &&
         ParseWhole(text.substr(colon + 1), count) && first >= 1 && count >= 1;
}

int TemplateCommand(const std::vector<std::string>& args) {
  Request r;
  if (std::string error = ParseRequest(args, r); !error.empty())
    return Fail(2, error + "\n" + kUsage);
  PdfSettings settings;
  if (std::string error; !PdfSettingsFromOptions(platform::GetOptions(), settings, error))
    return Fail(2, error);
  if (std::string error = LoadOrgan(); !error.empty()) return Fail(1, error);
  if (std::string error = LoadMusic(r.tune); !error.empty()) return Fail(1, error);

  const int capacity = tune::gBarStore.BarCapacity;
  if (!r.hasBars) {
    r.first = 1;
    r.count = std::max(tune::LastUsedBar(), 1);
  }
  if (r.first > capacity)
    return Fail(2, "the first bar " + std::to_string(r.first) + " is past the last bar " +
                       std::to_string(capacity) + " the bar store holds");
  const int first = static_cast<int>(r.first);
  const int count = static_cast<int>(std::min<long>(r.count, capacity));
  const int last = std::min(first + count - 1, capacity);
  if (r.spacing != 0) config::gConfig.RollSpacingFactor = static_cast<int16_t>(r.spacing);
  if (config::gConfig.RollSpacingFactor < 1 || config::gConfig.RollSpacingFactor > 255)
    return Fail(2, "the spacing factor of TUNEWERK.CON is " +
                       std::to_string(config::gConfig.RollSpacingFactor) +
                       "; give one from 1 to 255 with --spacing");

  tune::gCurrentBar = static_cast<int16_t>(first);
  tune::LoadWorkBar(first);
  TemplatePrinter printer;
  OpenTemplatePrinter(printer, r.tune);
  int code = 0;
  const PrintEnd end = SendTemplate(printer, count, false, code);
  const int closeCode = CloseTemplatePrinter(printer);
  const std::string device = printer.toFile ? printer.fileName : platform::GetOptions().printer;
  if (end != PrintEnd::kDone || closeCode != 0)
    return Fail(1, "the template could not go to " + device + ": " +
                       screen::IoErrorText(code != 0 ? code : closeCode));
  std::printf("Template of bars %d to %d (%d lines) sent to %s\n", first, last,
              (last - first + 1) * tune::kBarColumns, device.c_str());

  if (r.noPdf) return 0;
  std::string pdfPath = r.pdfPath;
  if (pdfPath.empty()) {
    const std::vector<std::string> found = platform::FindFiles(r.tune + ".pdf");
    pdfPath = platform::WorkingFolder() + "/" + (found.empty() ? r.tune + ".pdf" : found.front());
  }
  if (std::string error; !WriteTemplatePdf(first, last, settings, pdfPath, error))
    return Fail(1, "no PDF: " + error);
  std::printf("Full-scale template written to %s\n", pdfPath.c_str());
  if (platform::GetOptions().printPdf) {
    if (std::string error; !platform::pdf::PrintPdf(pdfPath, error)) return Fail(1, error);
    std::printf("%s sent to the default printer\n", pdfPath.c_str());
  }
  return 0;
}

}  // namespace printing
