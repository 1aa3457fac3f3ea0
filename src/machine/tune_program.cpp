// SPDX-License-Identifier: GPL-2.0-or-later
// Every refusal that keeps an unsafe program from a machine, in one place
// for the command that writes the program and the one that feeds it.
#include "machine/tune_program.h"

#include <cstdio>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "platform/command_failure.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "printing/book_commands.h"
#include "printing/pdf_template.h"
#include "tune/tune_header.h"

namespace machine {

namespace {

using platform::Fail;

std::string TitleOf() {
  return platform::Utf8Of(tune::gTuneHeader.Title.empty() ? tune::gTuneName
                                                          : tune::gTuneHeader.Title);
}

}  // namespace

int MakeTuneProgram(const std::string& command, const std::string& tune, bool hasBars,
                    long first, long count, const std::string& nothing, TuneProgram& out) {
  std::string error;
  if (printing::PdfSettings s; !printing::PdfSettingsFromOptions(platform::GetOptions(), s, error))
    return Fail(2, error);
  printing::BookGeometry g;
  if (int code = printing::LoadBookOfTune(command, tune, hasBars, first, count, out.FirstBar,
                                          out.LastBar, g))
    return code;

  const config::MachineProfile& profile = config::gProfile.Machine;
  if (profile.Problems > 0)
    return Fail(2, "the [machine] section of TUNEWERK.INI has " + std::to_string(profile.Problems) +
                       (profile.Problems == 1 ? " problem" : " problems") + " (named above): " +
                       nothing + " until it is mended");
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
    return Fail(2, "no program that the machine could run safely: " + nothing);
  const printing::BookMusic music = printing::StoredMusic(out.FirstBar, out.LastBar);
  if (std::string why = printing::ColumnTooLong(g, music); !why.empty()) {
    const size_t said = why.rfind(": nothing written");
    return Fail(2, why.substr(0, said) + ": " + nothing);
  }

  const ProgramInput input{
      TitleOf(), printing::TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks)};
  out.Figures = m;
  out.Lines = MakeProgram(m, g, music, input);
  if (!out.Lines.Refused.empty()) return Fail(2, out.Lines.Refused + ": " + nothing);
  if (const std::vector<std::string> outside = TravelProblems(out.Lines, m); !outside.empty()) {
    for (const std::string& line : outside) std::fprintf(stderr, "tunewerk: %s\n", line.c_str());
    return Fail(2, "the machine cannot reach the whole book: " + nothing);
  }
  return 0;
}

}  // namespace machine
