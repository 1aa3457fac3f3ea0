// Start-up of the platform layer: the command line, the backend, the way out.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/backends.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace platform {

namespace {

Options gOptions;
std::unique_ptr<Backend> gBackend;
std::optional<uint8_t> gCloseKey;

const char* kUsage =
    "Usage: tunewerk [options] [anything]\n"
    "Any argument that does not begin with -- makes TUNEWERK run the organ\n"
    "configuration dialogs at start-up.\n"
    "\n"
    "Options:\n"
    "  --help               this list\n"
    "  --headless           no window: virtual time, input from --script\n"
    "  --script FILE        headless input events, one a line\n"
    "  --dump FILE          headless: where the screen dump is written\n"
    "  --clock HH:MM:SS     headless: time of day at start (default 12:00:00)\n"
    "  --no-graphics        headless: starting the graphics screen fails\n"
    "  --drive-a DIR        the folder that stands for drive A\n"
    "  --organ-port PATH    the organ interface: a printer-class device or a file\n"
    "                       (without it, the virtual organ plays the bytes)\n"
    "  --organ-tick-ms MS   the virtual organ's clock tick, 1 to 1000 (default 10)\n"
    "  --printer PATH       the template printer: a device or a file\n"
    "  --paper SIZE         PDF templates: a4 (default), letter, a3 or WxH in mm\n"
    "  --unit-across-mm MM  PDF templates: a printer unit across (default 1/60 inch)\n"
    "  --unit-along-mm MM   PDF templates: a line unit along (default 1/216 inch)\n"
    "  --print-pdf          send every PDF template to the default printer (lp)\n"
    "                       (a file given to either is started afresh by the first\n"
    "                       byte a run sends to it, and left untouched otherwise)\n"
    "  --free-memory BYTES  the memory there is for the bar store\n"
    "  --disk-space BYTES   the bytes the working folder takes before it is full\n"
    "  --fullscreen         start the window full screen (F11 toggles)\n"
    "\n"
    "Commands without the screens (they never open a window):\n"
    "  --compress TUNE [OUT.asc]   the compressed tune file of a music file\n"
    "  --play FILE                 a music file or compressed file to the organ port\n"
    "  --convert IN.mid... [OUT] [--spreader N] [--leader N] [--fit]\n"
    "                              MIDI files into music files (--fit: transposed to\n"
    "                              the organ's range)\n"
    "  --template TUNE [--bars FIRST:COUNT] [--pdf OUT.pdf] [--no-pdf] [--spacing N]\n"
    "                              the punching template of a music file\n"
    "  --export-midi TUNE [OUT.mid]  a music file as a Standard MIDI File\n"
    "  --info FILE                 what a music, compressed, configuration, MIDI or\n"
    "                              group file holds, and whether it is damaged\n";

bool ParseCount(const std::string& text, long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoll(text);
  return true;
}

bool ValidClock(const std::string& text) {
  int h, m, s;
  char extra;
  return std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) == 3 && h >= 0 && h < 24 &&
         m >= 0 && m < 60 && s >= 0 && s < 60;
}

// 0 when the line was read, else the exit code after a message.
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
    std::string value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto take = [&](std::string& into) {
      if (!hasValue) {
        if (i + 1 >= argc) return false;
        value = argv[++i];
      }
      into = value;
      return true;
    };
    auto takeCount = [&](std::optional<long long>& into) {
      std::string text;
      long long n = 0;
      if (!take(text) || !ParseCount(text, n)) return false;
      into = n;
      return true;
    };
    bool ok = true;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--no-graphics") {
      o.noGraphics = true;
    } else if (arg == "--fullscreen") {
      o.fullScreen = true;
    } else if (arg == "--script") {
      ok = take(o.scriptFile);
      o.headless = true;
    } else if (arg == "--dump") {
      ok = take(o.dumpFile);
    } else if (arg == "--clock") {
      ok = take(o.clock) && ValidClock(o.clock);
    } else if (arg == "--drive-a") {
      ok = take(o.driveA);
    } else if (arg == "--organ-port") {
      ok = take(o.organPort);
    } else if (arg == "--printer") {
      ok = take(o.printer);
    } else if (arg == "--paper") {
      ok = take(o.paper);
    } else if (arg == "--unit-across-mm") {
      ok = take(o.unitAcrossMm);
    } else if (arg == "--unit-along-mm") {
      ok = take(o.unitAlongMm);
    } else if (arg == "--print-pdf") {
      o.printPdf = true;
    } else if (arg == "--organ-tick-ms") {
      std::optional<long long> ms;
      ok = takeCount(ms) && *ms >= 1 && *ms <= 1000;
      if (ok) o.organTickMs = static_cast<int>(*ms);
    } else if (arg == "--free-memory") {
      ok = takeCount(o.freeMemory);
    } else if (arg == "--disk-space") {
      ok = takeCount(o.diskSpace);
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
      std::fprintf(stderr, "tunewerk: option %s needs a %s\n", arg.c_str(),
                   arg == "--clock" ? "time as HH:MM:SS" : "value");
      return 2;
    }
  }
  return 0;
}

void ResetMachine() {
  ResetVideo();
  ResetGraphics();
  ResetKeyboard();
  ResetMouse();
  TonesSinceDump().clear();
  ResetFileSystem();
  ClosePorts();
  gCloseKey.reset();
}

}  // namespace

const Options& GetOptions() { return gOptions; }
Options& MutableOptions() { return gOptions; }
bool IsCommand(const std::string& arg) {
  for (const char* name : {"--convert", "--compress", "--play", "--template", "--export-midi", "--info"})
    if (arg == name) return true;
  return false;
}

int SystemArgCount() { return static_cast<int>(gOptions.systemArgs.size()); }

Backend& CurrentBackend() { return *gBackend; }
void SetBackend(Backend* backend) { gBackend.reset(backend); }

void SetCloseKey(std::optional<uint8_t> key) { gCloseKey = key; }
std::optional<uint8_t> CloseKey() { return gCloseKey; }

int Start(int argc, char** argv) {
  gOptions = Options{};
  ResetMachine();
  int code = ParseCommandLine(argc, argv, gOptions);
  if (code == -1) return 0;
  if (code != 0) return code;
  std::string error;
  if (!PortPathsUsable(gOptions, error)) {
    std::fprintf(stderr, "tunewerk: %s\n", error.c_str());
    return 2;
  }
  if (!gOptions.command.empty()) {
    SetBackend(StartCommandBackend(gOptions));
    return -1;
  }
  if (gOptions.headless) {
    std::vector<std::string> lines;
    if (!gOptions.scriptFile.empty()) {
      std::ifstream script(gOptions.scriptFile);
      if (!script) {
        std::fprintf(stderr, "tunewerk: cannot read the script %s\n", gOptions.scriptFile.c_str());
        return 2;
      }
      for (std::string line; std::getline(script, line);) lines.push_back(line);
    }
    Backend* backend = StartHeadlessBackend(gOptions, lines, error);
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
