// The MIDI conversion as a command: the same conversion as the main menu's C,
// with the working folder's Midiconv.set and TUNEWERK.CON, its summary on
// standard output and its failures on standard error.
#include "midi/midi_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "editor/bar_store.h"
#include "editor/tune_header.h"
#include "editor/work_bar.h"
#include "files/file_names.h"
#include "midi/convert_midi.h"
#include "midi/convert_song.h"
#include "midi/import_name.h"
#include "midi/midi_file.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "midi/range_fit.h"
#include "platform/dos_files.h"
#include "screen/messages.h"

namespace midi {

namespace {

struct CommandLine {
  std::vector<std::string> inputs;
  std::string output;  // empty: each input's base name
  int spreader = kDefaultSpreader;
  int leader = 0;
  bool fit = false;  // --fit: the note map transposed to the organ's range
};

bool EndsWithMid(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ending == ".mid";
}

bool ParseNumber(const std::string& text, int least, int greatest, int& value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return value >= least && value <= greatest;
}

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "tunewerk: %s\nUsage: tunewerk --convert IN.mid... [OUT] [--spreader N] "
               "[--leader N] [--fit]\n",
               why.c_str());
  return 2;
}

// The command line, or the exit code of a line that cannot be used.
std::optional<int> Parse(const std::vector<std::string>& args, CommandLine& line) {
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      names.push_back(arg);
      continue;
    }
    if (arg == "--fit") {
      line.fit = true;
      continue;
    }
    std::string value;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    }
    if (arg == "--spreader") {
      if (!ParseNumber(value, 1, kMaxSpreader, line.spreader))
        return Usage("--spreader needs a number from 1 to 800");
    } else if (arg == "--leader") {
      if (!ParseNumber(value, 0, kMaxLeader, line.leader))
        return Usage("--leader needs a number from 0 to 48");
    } else {
      return Usage("unknown option " + arg);
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (EndsWithMid(names[i])) {
      line.inputs.push_back(names[i]);
    } else if (i + 1 == names.size() && line.output.empty()) {
      line.output = names[i];
    } else {
      return Usage(names[i] + " is not a .mid file");
    }
  }
  if (line.inputs.empty()) return Usage("no MIDI file given");
  if (!line.output.empty()) {
    if (line.inputs.size() > 1) return Usage("OUT can be given for one MIDI file only");
  }
  return std::nullopt;
}

// OUT as given, without an extension ".exp" if it has one.
std::string OutputBase(std::string name) {
  if (name.size() > 4) {
    std::string ending = name.substr(name.size() - 4);
    for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ending == ".exp") name.resize(name.size() - 4);
  }
  return name;
}

// The base name of a MIDI file path: the folders and ".mid" dropped.
std::string InputBase(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.size() - 4);
}

// A file of the working folder by its DOS name, or a path as given.
bool ReadInput(const std::string& input, std::vector<uint8_t>& bytes, std::string& why) {
  std::string path;
  const int code = platform::ReadCommandLineFile(input, bytes, path);
  if (code != 0) why = screen::IoErrorText(code);
  return code == 0;
}

bool LoadOrgan() {
  const std::string why = config::LoadOrganForCommand();
  if (!why.empty()) std::fprintf(stderr, "tunewerk: %s\n", why.c_str());
  return why.empty();
}

bool Fails(const std::string& input, const std::string& why) {
  std::fprintf(stderr, "tunewerk: %s: %s\n", input.c_str(), why.c_str());
  return false;
}

bool ConvertOne(const std::string& input, const std::string& output, const CommandLine& line) {
  const std::string base = output.empty() ? InputBase(input) : OutputBase(output);
  if (!files::IsTypedBaseName(base))
    return Fails(input, base + " is no name for a music file (1 to 8 letters or digits)" +
                            (output.empty() ? ": give OUT" : ""));
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadInput(input, bytes, why)) return Fails(input, why);
  MidiSong song;
  MidiReadError error;
  if (!ReadMidi(bytes.data(), bytes.size(), song, error))
    return Fails(input, "failed to convert: " + FailureText(error.Cause, error.Offset));

  editor::TuneHeader header;
  SetHeaderForSong(song, header);
  ConversionResult result;
  MidiSettings settings = gMidiSettings;  // a fit shifts this copy; the file stays
  if (line.fit) {
    const RangeFit fit = FitRange(song, settings.NoteMap, config::gDerived);
    settings.NoteMap = ShiftedNoteMap(settings.NoteMap, fit.Shift);
    std::printf("Transposed %+d semitones to fit the organ: %lld of %lld notes on its notes\n",
                fit.Shift, fit.NotesOn, fit.Notes);
  }
  const ConversionSetup setup{&settings, line.spreader, line.leader, kMaxConvertedBars};
  if (!ConvertSong(song, setup, result)) {
    if (result.Cause.empty())
      return Fails(input, "failed to convert: no note reaches an organ note");
    return Fails(input, "failed to convert: " + FailureText(result.Cause, result.Offset));
  }
  const std::string musicFile = base + ".exp";
  platform::DosFile music;
  platform::Create(music, musicFile);
  const auto headerBytes = editor::EncodeTuneHeader(header);
  platform::WriteBytes(music, headerBytes.data(), headerBytes.size());
  platform::WriteBytes(music, result.Columns.data(), result.Columns.size());
  platform::Close(music);
  if (const int code = platform::TakeIoCode()) return Fails(musicFile, screen::IoErrorText(code));
  gImportName = base;
  RegisterMusicFile();

  uint8_t numerator = 0;
  uint32_t denominator = 0;
  FindTimeSignature(song, numerator, denominator);
  std::string key = FindKeySignature(song).KeyName;
  if (key.back() == ' ') key.pop_back();
  std::printf("Converted %s into %s\n", input.c_str(), musicFile.c_str());
  std::printf("Midi File KeySig is %s\n", key.c_str());
  std::printf("%s\n", MeasureText(numerator, denominator).c_str());
  std::printf("Note events %lld\n", static_cast<long long>(result.NoteEvents));
  std::printf("MidiTicksTotal %lld\n", static_cast<long long>(result.TicksTotal));
  std::printf("Tunewerk ColsTotal %lld\n", static_cast<long long>(result.ColumnsTotal));
  std::printf("Tunewerk Bars  %lld\n", static_cast<long long>(SummaryBars(result.ColumnsTotal)));
  const std::string warning = ColumnBytesWarning(result.ColumnBytes, config::gDerived.ColumnBytes);
  if (!warning.empty()) std::printf("%s\n", warning.c_str());
  // Every reader of the file takes only what the bar store holds.
  const long long bars =
      static_cast<long long>(result.Columns.size() / (editor::kBarColumns * result.ColumnBytes));
  if (bars > editor::gBarStore.BarCapacity)
    std::printf(
        "The tune has %lld bars; the bar store holds %d, so the editor, --play, "
        "--compress and --template take only the first %d\n",
        bars, editor::gBarStore.BarCapacity, editor::gBarStore.BarCapacity);
  return true;
}

}  // namespace

int ConvertCommand(const std::vector<std::string>& args) {
  CommandLine line;
  if (const auto code = Parse(args, line)) return *code;
  if (!LoadOrgan()) return 1;
  editor::AllocateBars();  // its capacity, for the summary of a long tune
  LoadMidiSettings();
  bool allConverted = true;
  for (const std::string& input : line.inputs)
    if (!ConvertOne(input, line.output, line)) allConverted = false;
  std::fflush(stdout);
  return allConverted ? 0 : 1;
}

}  // namespace midi
