// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing TUNEWERK.INI: any text reads into a profile whose every value lies
// within its range, each problem names a line of the text, --info's
// describer takes the same text, and no control byte of it reaches the
// terminal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/organ_profile.h"
#include "shell/file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int controls = size > 0 ? data[0] % (config::kProfileControls + 1) : 0;
  config::OrganProfile p;
  const auto problems = config::ReadOrganProfile(text, controls, p);
  // Lines end in LF, CR LF or a CR alone.
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  for (const config::ProfileProblem& problem : problems)
    if (problem.Line < 0 || problem.Line > lines || problem.Text.empty()) std::abort();
  for (int n = 0; n < config::kProfileControls; ++n) {
    const config::ControlProfile& c = p.Controls[n];
    if (c.Line && n >= controls) std::abort();
    if (c.Program < -1 || c.Program > 127 || c.Note < 0 || c.Note > 127) std::abort();
    if (c.LengthMs < 1 || c.LengthMs > 10000 || c.Name.size() > config::kControlNameLength)
      std::abort();
    // A name is PC characters, none of them a control code.
    for (char ch : c.Name)
      if (static_cast<unsigned char>(ch) < 32 || ch == 127) std::abort();
    if (c.Midi) {
      const config::ControlMidi& m = *c.Midi;
      if (m.Channel < 1 || m.Channel > 16 || m.Number < 0 || m.Number > 127) std::abort();
      if (m.On < 0 || m.On > 127 || m.Off < 0 || m.Off > 127) std::abort();
    }
  }
  if (p.Midi.Channel < 1 || p.Midi.Channel > 16 || p.Midi.MiddleC < 0 || p.Midi.MiddleC > 127)
    std::abort();
  if (p.Voice.Program < 0 || p.Voice.Program > 127 || p.Voice.Gain > 10) std::abort();
  // Without TUNEWERK.CON the describer takes all 48 controls as the organ's.
  config::OrganProfile all;
  const auto allProblems = config::ReadOrganProfile(text, config::kProfileControls, all);
  const shell::FileInfo info = shell::DescribeProfile(text, shell::Organ{});
  if (info.Problems.size() != allProblems.size()) std::abort();
  // What goes to the terminal holds no control byte of the file, and a
  // command writes at most its twenty problems and the count of the rest.
  const auto shown = config::CommandProblemLines(problems);
  if (shown.size() > config::kCommandProblemLines + 1) std::abort();
  auto printable = [](const std::string& line) {
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
  };
  for (const std::string& line : shown)
    if (!printable(line)) std::abort();
  for (const std::string& line : info.Problems)
    if (!printable(line)) std::abort();
  for (const std::string& line : info.Lines)
    if (!printable(line)) std::abort();
  return 0;
}
