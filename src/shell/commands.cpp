// SPDX-License-Identifier: GPL-2.0-or-later
// The commands without the screens: each belongs to its subsystem, and all
// work on the organ of the working folder's TUNEWERK.CON.
#include "shell/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "machine/gcode_command.h"
#include "machine/machine_command.h"
#include "midi/midi_commands.h"
#include "midi/midi_export.h"
#include "organ/organ_commands.h"
#include "organ/render_tune.h"
#include "platform/platform.h"
#include "printing/book_commands.h"
#include "printing/book_in_force.h"
#include "printing/printing_commands.h"
#include "shell/export_book.h"
#include "shell/file_info.h"
#include "shell/new_folder.h"
#include "transfer/transfer_commands.h"

namespace shell {

namespace {

// --convert --repair: the book's gaps mended as --repair mends them.
midi::MendReport MendBook(uint8_t* bars, int barCount, const uint8_t* clockTicks) {
  const printing::RepairSummary summary = printing::RepairBars(bars, barCount, clockTicks);
  midi::MendReport report;
  report.Done.push_back(
      "Repaired " + std::to_string(summary.Mended) + (summary.Mended == 1 ? " gap" : " gaps") +
      " of the book (" + std::to_string(summary.ColumnsCleared) +
      (summary.ColumnsCleared == 1 ? " column" : " columns") + " of holes shortened), " +
      std::to_string(summary.Unmended.size()) + " not mended");
  for (const std::string& text : summary.Unmended) report.NotDone.push_back("not mended: " + text);
  return report;
}

}  // namespace

int RunCommand() {
  const platform::Options& o = platform::GetOptions();
  const std::vector<std::string>& args = o.commandArgs;
  if (o.command == "--compress") return organ::CompressCommand(args);
  if (o.command == "--play") return organ::PlayCommand(args);
  if (o.command == "--render") return organ::RenderCommand(args);
  if (o.command == "--convert")
    return midi::ConvertCommand(args, MendBook, printing::GapColumnsInForce);
  if (o.command == "--template") return printing::TemplateCommand(args);
  if (o.command == "--import") return transfer::ImportCommand(args);
  if (o.command == "--export-midi") return midi::ExportMidiCommand(args);
  if (o.command == "--export-book") return ExportBookCommand(args);
  if (o.command == "--export-scale") return ExportScaleCommand(args);
  if (o.command == "--info") return InfoCommand(args);
  if (o.command == "--cut") return printing::CutCommand(args);
  if (o.command == "--check") return printing::CheckCommand(args);
  if (o.command == "--repair") return printing::RepairCommand(args);
  if (o.command == "--gcode") return machine::GcodeCommand(args);
  if (o.command == "--new-folder") return NewFolderCommand(args);
  if (o.command == "--machine") return machine::MachineCommand(args);
  std::fprintf(stderr, "tunewerk: %s is not built yet\n", o.command.c_str());
  return 2;
}

}  // namespace shell
