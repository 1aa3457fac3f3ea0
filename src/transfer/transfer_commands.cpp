// SPDX-License-Identifier: GPL-2.0-or-later
// The import as a command: the same music file, byte for byte, as main menu O
// writes, with the routing table of the working folder's Midiconv.set (filled
// first by key-frame positions with --auto-fill), a summary on standard
// output and the failures on standard error.
#include "transfer/transfer_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "files/file_names.h"
#include "midi/import_name.h"
#include "midi/midi_settings.h"
#include "platform/dos_files.h"
#include "screen/messages.h"
#include "transfer/column_layout.h"
#include "transfer/other_organ.h"
#include "transfer/routing.h"
#include "transfer/same_file.h"
#include "tune/tune_header.h"

namespace transfer {

namespace {

struct CommandLine {
  std::string other;   // the other organ's configuration file
  std::string music;   // its music file
  std::string output;  // empty: the music file's base name
  bool autoFill = false;
};

// OUT without an extension ".exp", or the music file's name without its
// folders, drive and extension.
std::string OutputBase(const CommandLine& line) {
  std::string name = line.output;
  if (name.empty()) {
    name = line.music.substr(line.music.find_last_of('/') + 1);
    if (name.size() > 2 && name[1] == ':') name.erase(0, 2);
  }
  if (files::EndsWithNoCase(name, ".exp")) name.resize(name.size() - 4);
  return name;
}

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "tunewerk: %s\nUsage: tunewerk --import OTHER.CON MUSIC.exp [OUT] [--auto-fill]\n",
               why.c_str());
  return 2;
}

std::optional<int> Parse(const std::vector<std::string>& args, CommandLine& line) {
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (arg == "--auto-fill")
      line.autoFill = true;
    else if (arg.rfind("--", 0) == 0)
      return Usage("unknown option " + arg);
    else
      names.push_back(arg);
  }
  if (names.size() < 2) return Usage("give the other organ's configuration and its music file");
  if (names.size() > 3) return Usage("too many names: " + names[3]);
  line.other = names[0];
  line.music = names[1];
  if (names.size() == 3) line.output = names[2];
  if (!files::EndsWithNoCase(line.music, ".exp"))
    return Usage(line.music + " is not a .exp music file");
  // A name the music file cannot have is a command line that cannot be used,
  // as for every command.
  if (!line.output.empty()) {
    if (std::string why =
            files::CheckOutputName(line.output, "exp", "--import writes a music file");
        !why.empty())
      return Usage(why);
  } else if (const std::string base = OutputBase(line); !files::IsTypedBaseName(base)) {
    return Usage(line.music + ": " + base +
                 " is no name for a music file (1 to 8 letters or digits): give OUT");
  }
  return std::nullopt;
}

bool Fails(const std::string& name, const std::string& why) {
  std::fprintf(stderr, "tunewerk: %s: %s\n", name.c_str(), why.c_str());
  return false;
}

// A file of the working folder (or drive A) by its DOS name, or a path as
// given; `path` is where it lies on disk.
bool ReadInput(const std::string& input, std::vector<uint8_t>& bytes, std::string& path) {
  long long size = 0;
  int code = platform::ReadCommandLineFile(input, bytes, path, &size);
  // The import rewrites the whole file, so a music file that was read only by
  // its front (more than any real music file holds) is refused, as before.
  if (code == 0 && size > static_cast<long long>(bytes.size())) code = 8;
  if (code != 0) return Fails(input, screen::IoErrorText(code));
  return true;
}

bool LoadOrgan() {
  const std::string why = config::LoadOrganForCommand();
  if (!why.empty()) std::fprintf(stderr, "tunewerk: %s\n", why.c_str());
  return why.empty();
}

int RoutedPositions(const KeyMap& otherMap, const RoutingTable& table) {
  const int positions = LayoutOf(otherMap).Positions;
  return static_cast<int>(
      std::count_if(table.begin(), table.begin() + positions, [](uint8_t v) { return v != 0; }));
}

bool Import(const CommandLine& line) {
  const std::string base = OutputBase(line);
  const std::string outputName = base + ".exp";
  if (!LoadOrgan()) return false;

  std::vector<uint8_t> other, music;
  std::string otherPath, musicPath;
  if (!ReadInput(line.other, other, otherPath)) return false;
  if (SameFile(otherPath, PathOf(config::kConfigFileName)))
    return Fails(line.other, "this is this organ's own TUNEWERK.CON");
  KeyMap otherMap{};
  const std::string why = DecodeOtherConfiguration(other.data(), other.size(), otherMap);
  if (!why.empty()) return Fails(line.other, why);
  if (!ReadInput(line.music, music, musicPath)) return false;
  if (SameFile(musicPath, PathOf(outputName)))
    return Fails(line.music, "this is the file to be written: give another OUT");
  if (music.size() < tune::kTuneHeaderSize)
    return Fails(line.music, "shorter than the 385-byte header of a music file");

  midi::LoadMidiSettings();
  RoutingTable& table = midi::gMidiSettings.RoutingTable;
  if (line.autoFill) AutoFillRouting(otherMap, config::gConfig.UsedKeyMap, table);
  const int routed = RoutedPositions(otherMap, table);
  if (routed == 0 && line.autoFill)
    return Fails(line.other, "the two organs share no note or control: nothing to route");
  if (routed == 0)
    return Fails(midi::kSettingsFileName, "its routing list routes nothing (give --auto-fill)");
  if (line.autoFill) midi::SaveMidiSettings();

  ImportedMusic result;
  ConvertOtherColumns(music.data(), music.size(), otherMap, table, config::gDerived.ColumnBytes,
                      result);
  platform::DosFile output;
  platform::Create(output, outputName);
  platform::WriteBytes(output, result.Bytes.data(), result.Bytes.size());
  platform::Close(output);
  if (const int code = platform::TakeIoCode()) return Fails(outputName, screen::IoErrorText(code));
  midi::gImportName = base;
  midi::RegisterMusicFile();

  std::printf("Imported %s into %s: %s\n", line.music.c_str(), outputName.c_str(),
              BarsText(result.Columns).c_str());
  std::printf("Routed %d of the other organ's %d positions\n", routed,
              LayoutOf(otherMap).Positions);
  if (result.DroppedPartialColumn) std::printf("Short last column dropped\n");
  return true;
}

}  // namespace

int ImportCommand(const std::vector<std::string>& args) {
  CommandLine line;
  if (const auto code = Parse(args, line)) return *code;
  const bool imported = Import(line);
  std::fflush(stdout);
  return imported ? 0 : 1;
}

}  // namespace transfer
