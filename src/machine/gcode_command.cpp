// --gcode: the book of a music file of the working folder as a program for
// its punch or laser.
#include "machine/gcode_command.h"

#include <cmath>
#include <cstdio>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "files/save_bytes.h"
#include "machine/gcode_program.h"
#include "platform/command_failure.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "printing/book_commands.h"
#include "printing/pdf_template.h"
#include "printing/printing_commands.h"
#include "tune/tune_header.h"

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
    std::string arg = args[i], value;
    bool hasValue = false;
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1), arg = arg.substr(0, eq), hasValue = true;
    }
    if (arg == "--bars") {
      if (!hasValue && i + 1 < args.size()) value = args[++i];
      if (!printing::ParseBars(value, r.first, r.count)) return printing::kBarsNeeded;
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

std::string TitleOf() {
  return platform::Utf8Of(tune::gTuneHeader.Title.empty() ? tune::gTuneName
                                                          : tune::gTuneHeader.Title);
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
  std::string error;
  if (printing::PdfSettings s; !printing::PdfSettingsFromOptions(platform::GetOptions(), s, error))
    return Fail(2, error);
  int first = 1, last = 1;
  printing::BookGeometry g;
  if (int code = printing::LoadBookOfTune("--gcode", r.tune, r.hasBars, r.first, r.count, first,
                                          last, g))
    return code;

  // Everything the machine must not be given is refused before a byte is
  // written: a figure of [machine] that fell back to its default, a power
  // past the machine's most, a book whose holes touch, a move past the
  // machine's travel.
  const config::MachineProfile& profile = config::gProfile.Machine;
  if (profile.Problems > 0)
    return Fail(2, "the [machine] section of TUNEWERK.INI has " + std::to_string(profile.Problems) +
                       (profile.Problems == 1 ? " problem" : " problems") +
                       " (named above): nothing written until it is mended");
  const Machine m = ResolveMachine(profile);
  if (m.Kind == config::MachineKind::None)
    return Fail(2, "TUNEWERK.INI names no machine: give [machine] with kind = punch or kind = "
                   "laser");
  const std::vector<std::string> problems = MachineProblems(m);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "tunewerk: the machine: %s\n", problem.c_str());
  const std::vector<std::string> bookProblems = printing::BookGeometryProblems(g);
  for (const std::string& problem : bookProblems)
    std::fprintf(stderr, "tunewerk: the book: %s\n", problem.c_str());
  if (!problems.empty() || !bookProblems.empty())
    return Fail(2, "no program that the machine could run safely: nothing written");
  const printing::BookMusic music = printing::StoredMusic(first, last);
  if (std::string why = printing::ColumnTooLong(g, music); !why.empty()) return Fail(2, why);

  const ProgramInput input{
      TitleOf(), printing::TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks)};
  const Program program = MakeProgram(m, g, music, input);
  if (!program.Refused.empty()) return Fail(2, program.Refused + ": nothing written");
  if (const std::vector<std::string> outside = TravelProblems(program, m); !outside.empty()) {
    for (const std::string& line : outside) std::fprintf(stderr, "tunewerk: %s\n", line.c_str());
    return Fail(2, "the machine cannot reach the whole book: nothing written");
  }

  std::string out = r.out;
  if (out.empty()) {
    const std::vector<std::string> found = platform::FindFiles(r.tune + ".gcode");
    out = found.empty() ? r.tune + ".gcode" : found.front();
  }
  const std::string text = ProgramText(program);
  if (!files::SaveBytes(out, std::vector<uint8_t>(text.begin(), text.end()), error))
    return Fail(1, error);
  std::printf("%s: bars %d to %d, %s, %zu lines, %zu bytes\n", out.c_str(), first, last,
              Summary(program, m).c_str(), program.Lines.size(), text.size());
  return 0;
}

}  // namespace machine
