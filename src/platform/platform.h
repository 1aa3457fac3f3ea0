// The machine under the program: start-up of the platform layer, the command
// line, and the way out. Every other platform header names one device.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the command line asked of the platform layer; arguments that do not
// begin with "--" are the system's own and are only counted.
struct Options {
  bool headless = false;
  bool noGraphics = false;  // headless: starting the graphics screen fails
  std::string scriptFile;
  std::string dumpFile;
  std::string clock = "12:00:00";
  std::string driveA;
  std::string organPort;
  std::string organMidi;  // MIDI out's target: a device, a file or seq:CLIENT:PORT
  std::string printer;
  // Full-scale PDF templates: the paper ("a4", "letter", "a3" or WIDTHxHEIGHT
  // in mm) and the printer units in mm, read by the template code; and
  // whether each PDF also goes to the default printer through lp.
  std::string paper;
  std::string unitAcrossMm;
  std::string unitAlongMm;
  bool printPdf = false;
  int organTickMs = 10;  // the virtual organ's interface clock tick
  std::optional<long long> freeMemory;  // stand-in for the largest free block
  std::optional<long long> diskSpace;   // stand-in for a disc that fills up
  bool fullScreen = false;
  std::vector<std::string> systemArgs;
  // A command run without the screens ("--convert", "--compress", ...) and
  // the words after it that are not platform options, its own options among them.
  std::string command;
  std::vector<std::string> commandArgs;
};

// The commands that run without the screens: no window is opened, time is
// real, and no key can be waited for.
bool IsCommand(const std::string& arg);

const Options& GetOptions();
Options& MutableOptions();  // for tests that set options without a command line

// Reads the command line and starts the chosen backend. Returns -1 when the
// program goes on, otherwise the exit code to end with at once (help given,
// bad option, unreadable script, no window).
int Start(int argc, char** argv);

// "HH:MM:SS" (hours 0 to 23, minutes and seconds 0 to 59, one or two digits
// each) as milliseconds since midnight; false for anything else.
bool ParseClock(const std::string& text, long long& ms);

// The number of command-line arguments that are the system's.
int SystemArgCount();

// Ends the program: writes the headless dump, closes the window, exits.
[[noreturn]] void Exit(int code);

// While set, closing the window acts as this key (the main menu's Q);
// while unset, closing is refused with a hint in the window.
void SetCloseKey(std::optional<uint8_t> key);
// While set, closing the window ends the program with exit code 0: the
// screens of the start-up, before the main menu, where nothing can be lost.
void SetCloseEndsProgram(bool ends);

// Used by tests of the system's own code: a fresh headless machine (screen,
// keys, mouse, files, graphics reset) driven by the given script lines. When
// its script is used up it throws ScriptUsedUp instead of ending the process.
struct ScriptUsedUp {};
void StartHeadlessForTest(const std::vector<std::string>& scriptLines);

}  // namespace platform
