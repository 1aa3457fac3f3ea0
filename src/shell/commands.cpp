// The commands without the screens: each belongs to its subsystem, and all
// work on the organ of the working folder's TUNEWERK.CON.
#include "shell/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "midi/midi_commands.h"
#include "midi/midi_export.h"
#include "organ/organ_commands.h"
#include "organ/render_tune.h"
#include "platform/platform.h"
#include "printing/printing_commands.h"
#include "shell/file_info.h"
#include "transfer/transfer_commands.h"

namespace shell {

int RunCommand() {
  const platform::Options& o = platform::GetOptions();
  const std::vector<std::string>& args = o.commandArgs;
  if (o.command == "--compress") return organ::CompressCommand(args);
  if (o.command == "--play") return organ::PlayCommand(args);
  if (o.command == "--render") return organ::RenderCommand(args);
  if (o.command == "--convert") return midi::ConvertCommand(args);
  if (o.command == "--template") return printing::TemplateCommand(args);
  if (o.command == "--import") return transfer::ImportCommand(args);
  if (o.command == "--export-midi") return midi::ExportMidiCommand(args);
  if (o.command == "--info") return InfoCommand(args);
  std::fprintf(stderr, "tunewerk: %s is not built yet\n", o.command.c_str());
  return 2;
}

}  // namespace shell
