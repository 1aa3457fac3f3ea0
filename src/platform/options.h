// SPDX-License-Identifier: GPL-2.0-or-later
// The run's settings as the command line gave them: filled by the start-up
// (platform.h), read by every part of the platform layer that a setting changes.
#pragma once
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
  int organTickMs = 10;                 // the virtual organ's interface clock tick
  std::optional<long long> freeMemory;  // stand-in for the largest free block
  std::optional<long long> diskSpace;   // stand-in for a disc that fills up
  bool fullScreen = false;
  std::vector<std::string> systemArgs;
  // A command run without the screens ("--convert", "--compress", ...) and
  // the words after it that are not platform options, its own options among them.
  std::string command;
  std::vector<std::string> commandArgs;
};

const Options& GetOptions();
Options& MutableOptions();  // for tests that set options without a command line

}  // namespace platform
