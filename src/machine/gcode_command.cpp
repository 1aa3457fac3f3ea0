// SPDX-License-Identifier: GPL-2.0-or-later
// --gcode: the book of a music file of the working folder as a program for
// its punch or laser.
#include "machine/gcode_command.h"

#include <cmath>
#include <cstdio>

#include "files/file_names.h"
#include "files/save_bytes.h"
#include "machine/tune_program.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "printing/printing_commands.h"

namespace machine {

namespace {

using platform::Fail;
using printing::Millimetres;

constexpr const char* kUsage = "usage: tunewerk --gcode TUNE [OUT.gcode] [--bars FIRST:COUNT]";

struct Request {
  std::string tune, out;
  bool hasBars = false;
  long first = 1, count = 1;
};

std::string ParseRequest(const std::vector<std::string>& args, Request& r) {
  for (size_t i = 0; i < args.size(); ++i) {
    printing::OptionWord word = printing::SplitOptionWord(args[i]);
    const std::string& arg = word.Name;
    if (arg == "--bars") {
      if (!printing::OptionValue(args, i, word) || !printing::ParseBars(word.Value, r.first, r.count))
        return printing::kBarsNeeded;
      r.hasBars = true;
    } else if (arg.rfind("--", 0) == 0) {
      return "--gcode does not know the option " + args[i];
    } else if (r.tune.empty()) {
      r.tune = arg;
    } else if (r.out.empty()) {
      r.out = arg;
    } else {
      return "--gcode takes one tune and one program file, not also " + arg;
    }
  }
  if (r.tune.empty()) return "--gcode needs the name of a tune";
  if (std::string why = printing::TuneOfCommand(r.tune); !why.empty()) return why;
  if (!r.out.empty())
    return files::CheckOutputPath(r.out, {"gcode", "nc"}, "--gcode writes a G-code program");
  return "";
}

std::string Summary(const Program& p, const Machine& m) {
  std::string text = std::to_string(p.Holes) + (p.Holes == 1 ? " hole, " : " holes, ");
  if (m.Kind == config::MachineKind::Punch) {
    text += std::to_string(p.Punches) + (p.Punches == 1 ? " punch, " : " punches, ") +
            Millimetres(p.MoveMm) + " mm of moves";
    if (p.Seconds < 0) return text + " at the machine's own rate";
    return text + ", " + DurationText(p.Seconds) + " at " + Millimetres(m.Feed.Value) +
           " mm/min besides the punch strokes";
  }
  const int passes = static_cast<int>(m.Passes.Value);
  text += std::to_string(p.Paths) + " paths with the outline, " + Millimetres(p.CutMm) +
          " mm of cuts (" + std::to_string(passes) + (passes == 1 ? " pass" : " passes") +
          ") and " + Millimetres(p.MoveMm) + " mm of travel, " + DurationText(p.Seconds) + " at " +
          Millimetres(m.Feed.Value) + " mm/min";
  if (m.TravelFeed.Value > 0) return text + " (travel at " + Millimetres(m.TravelFeed.Value) + ")";
  return text + " and the travel at the machine's own rate";
}

}  // namespace

std::string DurationText(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  std::string text = "about ";
  auto part = [&](long n, const char* unit) {
    if (text.size() > 6) text += ' ';
    text += std::to_string(n);
    text += unit;
  };
  if (s < 60) {
    part(s, " s");
  } else if (s < 3600) {
    part(s / 60, " min");
    if (s % 60) part(s % 60, " s");
  } else {
    part(s / 3600, " h");
    if (s % 3600 / 60) part(s % 3600 / 60, " min");
  }
  return text;
}

int GcodeCommand(const std::vector<std::string>& args) {
  Request r;
  if (std::string why = ParseRequest(args, r); !why.empty())
    return Fail(2, why + "\n" + kUsage);
  TuneProgram made;
  if (int code = MakeTuneProgram("--gcode", r.tune, r.hasBars, r.first, r.count, "nothing written",
                                 made))
    return code;
  const Program& program = made.Lines;
  const Machine& m = made.Figures;

  std::string out = r.out;
  if (out.empty()) {
    const std::vector<std::string> found = platform::FindFiles(r.tune + ".gcode");
    out = found.empty() ? r.tune + ".gcode" : found.front();
  }
  const std::string text = ProgramText(program);
  std::string error;
  if (!files::SaveBytes(out, std::vector<uint8_t>(text.begin(), text.end()), error))
    return Fail(1, error);
  std::printf("%s: bars %d to %d, %s, %zu lines, %zu bytes\n", out.c_str(), made.FirstBar, made.LastBar,
              Summary(program, m).c_str(), program.Lines.size(), text.size());
  return 0;
}

}  // namespace machine
