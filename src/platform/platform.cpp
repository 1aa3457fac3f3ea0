// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up of the platform layer: the command line, the backend, the way out.
#include "platform/platform.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backends.h"
#include "platform/build_info.h"
#include "platform/dos_files.h"
#include "platform/dump.h"
#include "platform/example_folders.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/organ/midi_out.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace platform {

namespace {

Options gOptions;
std::unique_ptr<Backend> gBackend;
std::optional<uint8_t> gCloseKey;
bool gCloseEndsProgram = false;
std::optional<int> gFailedShutdownCode;

constexpr long long kScriptMax = 16 * kMiB;  // a recorded script of a million events is 10 MB

const char* kUsage =
    "Usage: tunewerk [options] [anything]\n"
    "Any argument that does not begin with -- makes TUNEWERK run the organ\n"
    "configuration dialogs at start-up.\n"
    "\n"
    "Options:\n"
    "  --help               this list\n"
    "  --version            the version and the licence\n"
    "  --headless           no window: virtual time, input from --script\n"
    "  --script FILE        headless input events, one a line\n"
    "  --dump FILE          headless: where the screen dump is written\n"
    "  --clock HH:MM:SS     headless: time of day at start (default 12:00:00)\n"
    "  --no-graphics        headless: starting the graphics screen fails\n"
    "  --drive-a DIR        the folder that stands for drive A\n"
    "  --organ-port PATH    the organ interface: a printer-class device or a file\n"
    "                       (without it, the virtual organ plays the bytes)\n"
    "  --organ-tick-ms MS   the virtual organ's clock tick, 1 to 1000 (default 10)\n"
    "  --organ-midi TARGET  play the organ by MIDI, as the virtual organ sounds it:\n"
    "                       a MIDI device (/dev/snd/midiC1D0; a serial line is\n"
    "                       set raw), a file that collects the MIDI bytes, or an\n"
    "                       ALSA sequencer port seq:CLIENT:PORT\n"
    "  --printer PATH       the template printer: a device or a file\n"
    "                       (a file given to --organ-port or --printer is started\n"
    "                       afresh by the first byte a run sends to it, and left\n"
    "                       untouched otherwise; a file with more than one name,\n"
    "                       a read-only file or one another run is writing is\n"
    "                       refused)\n"
    "  --paper SIZE         PDF templates: a4 (default), letter, a3 or\n"
    "                       WIDTHxHEIGHT in mm\n"
    "  --unit-across-mm MM  PDF templates: a printer unit across (default 1/60 inch)\n"
    "  --unit-along-mm MM   PDF templates: a line unit along (default 1/216 inch)\n"
    "  --print-pdf          send every PDF template to the default printer (lp)\n"
    "  --free-memory BYTES  the memory there is for the bar store\n"
    "  --disk-space BYTES   the bytes the working folder takes before it is full\n"
    "  --fullscreen         start the window full screen (F11 toggles)\n"
    "\n"
    "Commands without the screens (they never open a window):\n"
    "  --compress TUNE [OUT.asc]   the compressed tune file of a music file\n"
    "  --play FILE                 a music file or compressed file to the organ port\n"
    "  --render FILE [OUT.wav]     a music file or compressed file through the virtual\n"
    "                              organ into an audio file (.wav, .flac or .ogg; at\n"
    "                              most 6 hours)\n"
    "  --convert IN.mid|IN.book... [OUT] [--spreader N] [--leader N] [--fit]\n"
    "            [--fold] [--restrike] [--repair]\n"
    "                              MIDI files and APrint books into music files\n"
    "                              (--fit: transposed to the organ's range; --fold:\n"
    "                              notes it lacks moved by octaves onto it;\n"
    "                              --restrike: repeated notes kept apart; --repair:\n"
    "                              the book's gaps mended)\n"
    "  --template TUNE [--bars FIRST:COUNT] [--pdf OUT.pdf] [--no-pdf] [--spacing N]\n"
    "                              the punching template of a music file\n"
    "  --import OTHER.CON MUSIC.exp [OUT] [--auto-fill]\n"
    "                              another organ's music file rewritten for this organ\n"
    "  --export-midi TUNE [OUT.mid] [--replace]\n"
    "                              a music file as a Standard MIDI File (--replace:\n"
    "                              write over a MIDI file that is there)\n"
    "  --cut TUNE [--bars FIRST:COUNT] [--svg OUT.svg] [--dxf OUT.dxf] [--bed WxH]\n"
    "                              the book as laser and CNC cut files, true to scale\n"
    "  --check TUNE [--bars FIRST:COUNT] [--geometry]\n"
    "                              holes, gaps, slots and folds across holes that the\n"
    "                              card cannot take (exit 1)\n"
    "  --repair TUNE [OUT.exp]     the gaps mended by shortening the earlier hole\n"
    "  --gcode TUNE [OUT.gcode] [--bars FIRST:COUNT]\n"
    "                              the book as a G-code program for the book punch or\n"
    "                              laser of TUNEWERK.INI's [machine] (GRBL)\n"
    "  --machine DEVICE TUNE [--bars FIRST:COUNT] [--from N] [--dry-run]\n"
    "                              the book made live by a GRBL punch or laser on a\n"
    "                              serial device (/dev/ttyUSB0), hole by hole; a stop\n"
    "                              names the --from N that resumes it (--dry-run:\n"
    "                              the lines printed, nothing sent)\n"
    "  --export-book TUNE [OUT.book] [--replace]\n"
    "                              a music file as an APrint book of this organ\n"
    "  --export-scale [OUT.gamme] [--replace]\n"
    "                              this organ's scale as an APrint scale file\n"
    "  --info FILE                 what a music, compressed, configuration, MIDI,\n"
    "                              group, organ profile (TUNEWERK.INI), APrint book\n"
    "                              (.book) or scale (.gamme) file holds, and whether\n"
    "                              it is damaged\n"
    "  --new-folder DIR [--scale NAME | --from-scale FILE]\n"
    "                              a new working folder: a copy of the demo, or an\n"
    "                              organ of one of the scales 20-note (Carl Frei),\n"
    "                              20-note-c (Carl Frei in C), 26-note (Alderman /\n"
    "                              Wright), 31-note (Raffin), or of an APrint scale\n"
    "                              (.gamme) or book (.book)\n"
    "\n"
    "OUT of --render, --cut (--svg, --dxf), --export-midi, --export-book,\n"
    "--export-scale and --pdf may be any path;\n"
    "the files the program reads back (music .exp, compressed .asc) are names of the\n"
    "working folder, 8 characters, dot, 3. Each ends in the extension of its kind.\n";

// A whole number of decimal digits that fits its type; anything else,
// a number too large included, is a value that cannot be read.
bool ParseCount(const std::string& text, long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The value for an option: after '=' or as the next argument; never empty.
struct OptionValue {
  int argc;
  char** argv;
  int& i;
  bool hasValue;
  std::string value;

  bool Take(std::string& into) {
    if (!hasValue) {
      if (i + 1 >= argc) return false;
      value = argv[++i];
    }
    into = value;
    return !into.empty();
  }
  bool TakeCount(std::optional<long long>& into) {
    std::string text;
    long long n = 0;
    if (!Take(text) || !ParseCount(text, n)) return false;
    into = n;
    return true;
  }
};

// What an option's value must be, for the message when it is not.
const char* ValueWanted(const std::string& option) {
  if (option == "--clock") return "a time of day as HH:MM:SS";
  if (option == "--organ-tick-ms") return "a number of milliseconds from 1 to 1000";
  if (option == "--free-memory" || option == "--disk-space")
    return "a number of bytes (0 to 9223372036854775807)";
  return "value";
}

// 0 when the line was read, -1 after the help or the version, else the exit code
// after a message.
int ParseCommandLine(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (o.command.empty() && IsCommand(arg)) {
      o.command = arg;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      (o.command.empty() ? o.systemArgs : o.commandArgs).push_back(arg);
      continue;
    }
    OptionValue v{argc, argv, i, false, {}};
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      v.value = arg.substr(eq + 1);
      v.hasValue = true;
      arg = arg.substr(0, eq);
    }
    bool ok = true;
    if (arg == "--help") {
      std::printf("TUNEWERK %s: music for fairground and band organs\n\n", kVersion);
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--version") {
      std::printf(
          "tunewerk %s\n"
          "License GPL-2.0-or-later: GNU GPL version 2 or later "
          "<https://www.gnu.org/licenses/>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n",
          kVersion);
      return -1;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--no-graphics") {
      o.noGraphics = true;
    } else if (arg == "--fullscreen") {
      o.fullScreen = true;
    } else if (arg == "--script") {
      ok = v.Take(o.scriptFile);
      o.headless = true;
    } else if (arg == "--dump") {
      ok = v.Take(o.dumpFile);
    } else if (arg == "--clock") {
      long long ms = 0;
      ok = v.Take(o.clock) && ParseClock(o.clock, ms);
    } else if (arg == "--drive-a") {
      ok = v.Take(o.driveA);
    } else if (arg == "--organ-port") {
      ok = v.Take(o.organPort);
    } else if (arg == "--organ-midi") {
      ok = v.Take(o.organMidi);
    } else if (arg == "--printer") {
      ok = v.Take(o.printer);
    } else if (arg == "--paper") {
      ok = v.Take(o.paper);
    } else if (arg == "--unit-across-mm") {
      ok = v.Take(o.unitAcrossMm);
    } else if (arg == "--unit-along-mm") {
      ok = v.Take(o.unitAlongMm);
    } else if (arg == "--print-pdf") {
      o.printPdf = true;
    } else if (arg == "--organ-tick-ms") {
      std::optional<long long> ms;
      ok = v.TakeCount(ms) && *ms >= 1 && *ms <= 1000;
      if (ok) o.organTickMs = static_cast<int>(*ms);
    } else if (arg == "--free-memory") {
      ok = v.TakeCount(o.freeMemory);
    } else if (arg == "--disk-space") {
      ok = v.TakeCount(o.diskSpace);
    } else if (!o.command.empty()) {
      // The command's own option, with its value if it has one: the command reads it.
      o.commandArgs.push_back(argv[i]);
      continue;
    } else {
      std::fprintf(stderr, "tunewerk: unknown option %s (tunewerk --help lists the options)\n",
                   arg.c_str());
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "tunewerk: option %s needs %s%s%s\n", arg.c_str(), ValueWanted(arg),
                   v.value.empty() ? "" : ", not ", v.value.c_str());
      return 2;
    }
  }
  return 0;
}

// The script's text; false after a message saying why it cannot be read.
bool ReadScript(const std::string& path, std::vector<uint8_t>& bytes) {
  const int code = ReadRegularFile(path, kScriptMax, bytes);
  if (code != 0) {
    const char* why = code == 2   ? "no such file"
                      : code == 5 ? "not a regular file that can be read"
                      : code == 8 ? "larger than any script (16 MiB)"
                                  : "read error";
    std::fprintf(stderr, "tunewerk: cannot read the script %s: %s\n", path.c_str(), why);
    return false;
  }
  return true;
}

// A dump that could never be written is said before anything runs.
bool DumpPathUsable(const std::string& path) {
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code error;
  std::string why;
  if (!std::filesystem::is_directory(folder, error))
    why = "no such folder";
  else if (std::filesystem::is_directory(file, error))
    why = "it is a folder";
  else if (std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
    why = "it is not a regular file (a FIFO or a device would hold the run up)";
  else
    why = RunFileAtPicture(path, "a dump");
  if (why.empty()) return true;
  std::fprintf(stderr, "tunewerk: cannot write the dump %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The display of a fresh run. Copied over the old one, so that a test or a
// fuzz input that starts a fresh machine reuses the picture's memory; made
// in place, as a batch command's start pays for every page it touches.
void ResetMachine() {
  ResetVideo();
  ResetGraphics();
  ResetKeyboard();
  ResetMouse();
  TonesSinceDump().clear();
  ResetFileSystem();
  ClosePorts();
  gCloseKey.reset();
  gCloseEndsProgram = false;
  gFailedShutdownCode.reset();
}

}  // namespace

const Options& GetOptions() {
  return gOptions;
}
Options& MutableOptions() {
  return gOptions;
}
bool IsCommand(const std::string& arg) {
  for (const char* name :
       {"--convert", "--compress", "--play", "--template", "--export-midi", "--info", "--import",
        "--cut", "--check", "--repair", "--gcode", "--machine", "--new-folder", "--render",
        "--export-book", "--export-scale"})
    if (arg == name) return true;
  return false;
}

bool ParseClock(const std::string& text, long long& ms) {
  long long parts[3] = {};
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    size_t digits = 0;
    while (at + digits < text.size() && digits < 3 && text[at + digits] >= '0' &&
           text[at + digits] <= '9')
      ++digits;
    if (digits == 0 || digits > 2) return false;
    parts[k] = std::stoll(text.substr(at, digits));
    at += digits;
    if (k < 2) {
      if (at >= text.size() || text[at] != ':') return false;
      ++at;
    }
  }
  if (at != text.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  ms = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000;
  return true;
}

int SystemArgCount() {
  return static_cast<int>(gOptions.systemArgs.size());
}

Backend& CurrentBackend() {
  return *gBackend;
}
void SetBackend(Backend* backend) {
  gBackend.reset(backend);
}

void SetCloseKey(std::optional<uint8_t> key) {
  gCloseKey = key;
}
void SetCloseEndsProgram(bool ends) {
  gCloseEndsProgram = ends;
}
bool CloseEndsProgram() {
  return gCloseEndsProgram;
}
void FailShutdown(int code) {
  gFailedShutdownCode = code;
}
std::optional<uint8_t> CloseKey() {
  return gCloseKey;
}

int Start(int argc, char** argv) {
  gOptions = Options{};
  ResetMachine();
  int code = ParseCommandLine(argc, argv, gOptions);
  if (code == -1) return 0;
  if (code != 0) return code;
  std::string error;
  // Before anything is written: the temporary files of runs that were killed,
  // and the new folders they left half copied. A batch command then looks
  // names up in the clean-up's scan of the folder.
  RemoveLeftoverCopies(WorkingFolder());
  KeepFolderScans(!gOptions.command.empty());
  RemoveLeftoverTempFiles();
  if (!PortPathsUsable(gOptions, error)) {
    std::fprintf(stderr, "tunewerk: %s\n", error.c_str());
    return 2;
  }
  if (!gOptions.organMidi.empty()) {
    if (!gOptions.organPort.empty()) error = "give --organ-port or --organ-midi, not both";
    if (!error.empty() || !OpenMidiOut(gOptions.organMidi, error)) {
      std::fprintf(stderr, "tunewerk: %s\n", error.c_str());
      return 2;
    }
    GuardMidiOut();
  }
  if (!gOptions.command.empty()) {
    SetBackend(StartCommandBackend(gOptions));
    return -1;
  }
  if (gOptions.headless) {
    std::vector<uint8_t> script;
    if (!gOptions.scriptFile.empty() && !ReadScript(gOptions.scriptFile, script)) return 2;
    if (!gOptions.dumpFile.empty() && !DumpPathUsable(gOptions.dumpFile)) return 2;
    Backend* backend = StartHeadlessBackend(
        gOptions, std::string_view(reinterpret_cast<const char*>(script.data()), script.size()),
        error);
    if (!backend) {
      std::fprintf(stderr, "tunewerk: %s\n", error.c_str());
      return 2;
    }
    SetBackend(backend);
    return -1;
  }
  Backend* backend = StartWindowBackend(gOptions, error);
  if (!backend) {
    // No window at all: the same words the program gives when its graphics
    // screen cannot be started.
    std::printf("Graphics init error: %s\n", error.c_str());
    return 1;
  }
  SetBackend(backend);
  return -1;
}

void Exit(int code) {
  if (gBackend) {
    NoSound();
    gBackend->Shutdown(code);
  }
  if (gFailedShutdownCode) code = *gFailedShutdownCode;
  ClosePorts();
  std::fflush(stdout);
  std::exit(code);
}

void StartHeadlessForTest(const std::vector<std::string>& scriptLines) {
  gOptions = Options{};
  gOptions.headless = true;
  ResetMachine();
  SetBackend(StartTestBackend(gOptions, scriptLines));
}

}  // namespace platform
