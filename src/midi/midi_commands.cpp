// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI conversion as a command: the same conversion as the main menu's C,
// with the working folder's Midiconv.set and TUNEWERK.CON, its summary on
// standard output and its failures on standard error.
#include "midi/midi_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "exchange/book_file.h"
#include "files/file_names.h"
#include "midi/book_song.h"
#include "midi/convert_midi.h"
#include "midi/convert_song.h"
#include "midi/import_name.h"
#include "midi/midi_file.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "midi/range_fit.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/options.h"
#include "screen/messages.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace midi {

namespace {

struct CommandLine {
  std::vector<std::string> inputs;
  std::string output;  // empty: each input's base name
  int spreader = kDefaultSpreader;
  int leader = 0;
  bool fit = false;       // --fit: the note map transposed to the organ's range
  bool repair = false;    // --repair: the book's gaps mended in the music written
  bool fold = false;      // --fold: notes off the organ moved by octaves onto it
  bool restrike = false;  // --restrike: a repeated note keeps its new stroke
  int restrikeGap = 1;    // columns between the two strokes
};

// The extension of a MIDI file, as it is written (".mid", ".midi", ".kar"
// in any case); empty for a name of another kind.
std::string MidiExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
  std::string ending = name.substr(dot);
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ending == ".mid" || ending == ".midi" || ending == ".kar" ? name.substr(dot) : "";
}

// The extension of an APrint book (".book" in any case); empty for another name.
std::string BookExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const bool book = files::EndsWithNoCase(name, ".book") &&
                    (slash == std::string::npos || slash + 5 < name.size());
  return book ? name.substr(name.size() - 5) : "";
}

// The extension of an input of either kind.
std::string InputExtension(const std::string& name) {
  const std::string midi = MidiExtension(name);
  return midi.empty() ? BookExtension(name) : midi;
}

bool ParseNumber(const std::string& text, int least, int greatest, int& value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return value >= least && value <= greatest;
}

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "tunewerk: %s\nUsage: tunewerk --convert IN.mid|IN.book... [OUT] [--spreader N] "
               "[--leader N] [--fit] [--fold] [--restrike] [--repair]\n",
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
    const std::pair<const char*, bool*> switches[] = {
        {"--fit", &line.fit},
        {"--repair", &line.repair},
        {"--fold", &line.fold},
        {"--restrike", &line.restrike},
    };
    const auto named = std::find_if(std::begin(switches), std::end(switches),
                                    [&](const auto& s) { return arg == s.first; });
    if (named != std::end(switches)) {
      *named->second = true;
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
    if (!InputExtension(names[i]).empty()) {
      line.inputs.push_back(names[i]);
    } else if (i + 1 == names.size() && line.output.empty()) {
      line.output = names[i];
    } else {
      return Usage(names[i] + " is not a MIDI file (.mid, .midi or .kar) or an APrint book (.book)");
    }
  }
  if (line.inputs.empty()) return Usage("no MIDI file or book given");
  if (!line.output.empty()) {
    if (line.inputs.size() > 1) return Usage("OUT can be given for one MIDI file or book only");
    if (std::string why =
            files::CheckOutputName(line.output, "exp", "--convert writes a music file");
        !why.empty())
      return Usage(why);
  }
  return std::nullopt;
}

// A music file's name without its extension ".exp".
std::string OutputBase(std::string name) {
  name.resize(name.size() - 4);
  return name;
}

// The base name of an input's path: the folders and the extension dropped.
std::string InputBase(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.size() - InputExtension(name).size());
}

bool IsLetterOrDigit(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// A music file name made from a name that cannot be one: its first letters
// and digits, upper case, up to 8 ("keep_on_rolling" gives KEEPONRO).
std::string MadeName(const std::string& base) {
  std::string name;
  for (char ch : base)
    if (IsLetterOrDigit(ch) && name.size() < files::kBaseNameMax) name += ch;
  return name.empty() ? std::string("TUNE") : Upper(name);
}

// The name with ~N at its end, within 8 characters (KEEPON~2, KEEPO~10).
std::string WithNumber(const std::string& name, int n) {
  std::string suffix(1, '~');
  suffix += std::to_string(n);
  const size_t keep = suffix.size() < files::kBaseNameMax ? files::kBaseNameMax - suffix.size() : 0;
  std::string numbered(name, 0, std::min(keep, name.size()));
  numbered.append(suffix);
  return numbered;
}

// The music file name of each input converted without OUT. An input whose
// own name can name a music file keeps it (and replaces the music file of
// that name, as converting the same file again always has); any other gets a
// name made from its own. A name that another input of this run has, or
// (for a made name) that a music file of the working folder has, takes ~2,
// ~3 and so on, so that no input's music file writes over another's. One
// scan of the folder and sets of names, so that a folder of thousands of
// MIDI files is named in time that grows with their number.
std::vector<std::string> OutputNames(const std::vector<std::string>& inputs) {
  std::vector<std::string> names(inputs.size());
  std::unordered_set<std::string> taken;  // upper case, of this run
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string own = InputBase(inputs[i]);
    if (files::IsTypedBaseName(own) && taken.insert(Upper(own)).second) names[i] = own;
  }
  std::unordered_set<std::string> inFolder;  // upper case, without .exp
  for (const std::string& file : platform::FindFiles("*.exp"))
    inFolder.insert(Upper(OutputBase(file)));
  std::unordered_map<std::string, int> nextNumber;  // by stem: the numbers below it are taken
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!names[i].empty()) continue;
    const std::string own = InputBase(inputs[i]);
    const std::string stem = files::IsTypedBaseName(own) ? own : MadeName(own);
    int& n = nextNumber.try_emplace(Upper(stem), 2).first->second;
    std::string name = stem;
    while (taken.count(Upper(name)) > 0 || inFolder.count(Upper(name)) > 0)
      name = WithNumber(stem, n++);
    names[i] = name;
    taken.insert(Upper(name));
  }
  return names;
}

// A file of the working folder by its DOS name, or a path as given.
bool ReadInput(const std::string& input, std::vector<uint8_t>& bytes, std::string& why) {
  std::string path;
  const int code = platform::ReadCommandLineFile(input, bytes, path);
  if (code != 0) why = screen::IoErrorText(code);
  return code == 0;
}

// The summary's line of the clock ticks a book's tempo gave the bars.
std::string BookTicksText(const tune::TuneHeader& header, int bars, int held, int tickMs) {
  const int shown = std::clamp(bars, 1, tune::kClockTicksEntries);
  const auto [low, high] =
      std::minmax_element(header.ClockTicks.begin(), header.ClockTicks.begin() + shown);
  std::string text = "Clock ticks a bar from the book's tempo " + std::to_string(*low);
  if (*high != *low) text += " to " + std::to_string(*high);
  text += " (at " + std::to_string(tickMs) + " ms a clock tick)";
  if (held > 0)
    text += "; " + std::to_string(held) + " bars held within 1 to " +
            std::to_string(tune::kMaxClockTicks);
  return text;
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

// An input read as the song the conversion takes; for a book also its title
// and the tracks that found no place. False, said, when it cannot be.
struct InputSong {
  MidiSong Song;
  bool FromBook = false;
  std::string Title;  // the book's, UTF-8
  std::vector<std::string> Unplaced;
};

bool ReadSong(const std::string& input, InputSong& in) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadInput(input, bytes, why)) return Fails(input, why);
  if (BookExtension(input).empty()) {
    MidiReadError error;
    if (!ReadMidi(bytes.data(), bytes.size(), in.Song, error))
      return Fails(input, "failed to convert: " + FailureText(error.Cause, error.Offset));
    return true;
  }
  exchange::Book book;
  exchange::ReadReport report;
  if (!exchange::ReadBookFile(bytes, book, report, why))
    return Fails(input, "cannot be read: " + why + "; not converted");
  for (const std::string& problem : report.Problems)
    std::fprintf(stderr, "tunewerk: %s: %s\n", input.c_str(), problem.c_str());
  if (!report.Problems.empty())
    return Fails(input, "the book is damaged (tunewerk --info " + input + "): not converted");
  const ControlPlaces places = PlaceControls(book, config::gProfile, config::gDerived);
  in.Song = SongOfBook(book, places.PlaceOfTrack);
  in.FromBook = true;
  in.Title = book.Title;
  in.Unplaced = places.Unplaced;
  return true;
}

bool ConvertOne(const std::string& input, const std::string& base, const CommandLine& line,
                MusicMender mender, GapColumns gap) {
  InputSong in;
  if (!ReadSong(input, in)) return false;
  const MidiSong& song = in.Song;
  const int tickMs = platform::GetOptions().organTickMs;

  tune::TuneHeader header;
  SetHeaderForSong(song, header);
  int restrikeGap = line.restrikeGap;
  if (in.FromBook) {
    // A book keeps its title and its time: each bar its clock ticks.
    if (!in.Title.empty())
      header.Title = platform::PcTextOf(in.Title).substr(0, tune::kTitleMax);
    SetClockTicksForSong(song, line.spreader, line.leader, tickMs, 0, header);
    if (line.restrike && gap) restrikeGap = gap(header.ClockTicks[0]);
  }
  ConversionResult result;
  MidiSettings settings = gMidiSettings;  // a fit shifts this copy; the file stays
  if (line.fit) {
    const RangeFit fit = FitRange(song, settings.NoteMap, config::gDerived);
    settings.NoteMap = ShiftedNoteMap(settings.NoteMap, fit.Shift);
    const std::string drums =
        fit.Drums == 0 ? "" : " (" + std::to_string(fit.Drums) + " drum notes not counted)";
    std::printf("Transposed %+d semitones to fit the organ: %lld of %lld notes on its notes%s\n",
                fit.Shift, fit.NotesOn, fit.Notes, drums.c_str());
  }
  ConversionSetup setup{&settings, line.spreader, line.leader, kMaxConvertedBars};
  setup.Restrike = line.restrike;
  setup.RestrikeGap = restrikeGap;
  setup.NoteSpan = config::gDerived.NoteSpan;
  std::array<uint8_t, 128> folds{};
  if (line.fold) {
    folds = OctaveFolds(settings.NoteMap, config::gDerived);
    setup.Folds = &folds;
  }
  if (!ConvertSong(song, setup, result)) {
    if (result.Cause.empty() && result.Counts.Notes == 0)
      return Fails(input, "failed to convert: the file has no notes");
    if (result.Cause.empty())
      return Fails(input, "failed to convert: no note reaches an organ note");
    return Fails(input, "failed to convert: " + FailureText(result.Cause, result.Offset));
  }
  const size_t barBytes = tune::kBarColumns * result.ColumnBytes;
  if (line.repair && (result.ColumnBytes != config::gDerived.ColumnBytes || barBytes == 0))
    return Fails(input, "not converted: --repair needs columns of the organ's " +
                            std::to_string(config::gDerived.ColumnBytes) +
                            " bytes (Midiconv.set gives " + std::to_string(result.ColumnBytes) +
                            ")");
  const int musicBars = static_cast<int>(result.Columns.size() / barBytes);
  const int heldTicks =
      in.FromBook ? SetClockTicksForSong(song, line.spreader, line.leader, tickMs, musicBars, header)
                  : 0;
  platform::DosFile music;
  platform::Create(music, base + ".exp");
  // The name as the folder spells it when the file is there (Tune.mid
  // replaces a TUNE.EXP), so that the summary names the file written.
  const std::string musicFile =
      music.path.empty() ? base + ".exp" : music.path.substr(music.path.rfind('/') + 1);
  if (line.repair) {
    // The bars a --repair of the music file would mend: those the bar store
    // holds, each with its entry of the header's clock ticks; the bars of a
    // longer tune after them stay as converted, as --repair leaves them.
    const int mended = std::min<int>(musicBars, tune::gBarStore.BarCapacity);
    const MendReport report = mender(result.Columns.data(), mended, header.ClockTicks.data());
    for (const std::string& text : report.NotDone)
      std::fprintf(stderr, "tunewerk: %s: %s\n", musicFile.c_str(), text.c_str());
    for (const std::string& text : report.Done) std::printf("%s\n", text.c_str());
    if (mended < musicBars)
      std::printf(
          "Bars %d to %d, past the bar store, are left as converted, as --repair leaves them\n",
          mended + 1, musicBars);
  }
  const auto headerBytes = tune::EncodeTuneHeader(header);
  platform::WriteBytes(music, headerBytes.data(), headerBytes.size());
  platform::WriteBytes(music, result.Columns.data(), result.Columns.size());
  platform::Close(music);
  if (const int code = platform::TakeIoCode()) return Fails(musicFile, screen::IoErrorText(code));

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
  for (const std::string& text : CountLines(result.Counts, line.restrike, line.fold))
    std::printf("%s\n", text.c_str());
  if (in.FromBook) {
    for (const std::string& text : in.Unplaced) std::printf("%s\n", text.c_str());
    std::printf("%s\n", BookTicksText(header, musicBars, heldTicks, tickMs).c_str());
  }
  const std::string warning = ColumnBytesWarning(result.ColumnBytes, config::gDerived.ColumnBytes);
  if (!warning.empty()) std::printf("%s\n", warning.c_str());
  // Every reader of the file takes only what the bar store holds.
  const long long bars = musicBars;
  if (bars > tune::gBarStore.BarCapacity)
    std::printf(
        "The tune has %lld bars; the bar store holds %d, so the editor, --play, "
        "--compress and --template take only the first %d\n",
        bars, tune::gBarStore.BarCapacity, tune::gBarStore.BarCapacity);
  return true;
}

}  // namespace

int ConvertCommand(const std::vector<std::string>& args, MusicMender mender, GapColumns gap) {
  CommandLine line;
  if (const auto code = Parse(args, line)) return *code;
  if (line.repair && !mender) return Usage("--repair is not known here");
  if (!LoadOrgan()) return 1;
  tune::AllocateBars();  // its capacity, for the summary of a long tune
  LoadMidiSettings();
  // A converted tune holds every bar for the same clock ticks.
  if (line.restrike && gap) line.restrikeGap = gap(tune::kDefaultClockTicks);
  const std::vector<std::string> names = line.output.empty()
                                             ? OutputNames(line.inputs)
                                             : std::vector<std::string>{OutputBase(line.output)};
  bool allConverted = true;
  std::vector<std::string> written;
  for (size_t i = 0; i < line.inputs.size(); ++i) {
    if (ConvertOne(line.inputs[i], names[i], line, mender, gap))
      written.push_back(names[i]);
    else
      allConverted = false;
  }
  // Each music file at the head of the list in the order they were written,
  // in one rewrite of the list however many there are.
  if (!written.empty()) RegisterMusicFiles(written);
  std::fflush(stdout);
  return allConverted ? 0 : 1;
}

}  // namespace midi
