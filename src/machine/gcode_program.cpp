// SPDX-License-Identifier: GPL-2.0-or-later
// The parts the punch's and the laser's programs share.
#include "machine/gcode_program.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "machine/program_writer.h"
#include "printing/book_drawing.h"

namespace machine {

using printing::Millimetres;

std::string CommentText(const std::string& text) {
  std::string out;
  bool inCharacter = false;  // within a UTF-8 character
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    const bool continues = inCharacter && (ch & 0xC0) == 0x80;
    inCharacter = ch >= 0x80;
    if (ch >= 0x80) {
      // One stand-in for a whole UTF-8 character; GRBL takes bytes from 0x80
      // as commands of their own, even inside a comment.
      if (!continues) out += '_';
    } else if (ch < 0x20 || ch == 0x7F || ch == '!' || ch == '~' || ch == '?' || ch == '(' ||
               ch == ')') {
      out += '_';
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

MachinePoint ToMachine(const Machine& m, double along, double across) {
  double a = along - m.OriginAlong, c = across - m.OriginAcross;
  if (m.Along.Reversed) a = -a;
  if (m.Across.Reversed) c = -c;
  return m.Along.Name == 'X' ? MachinePoint{a, c} : MachinePoint{c, a};
}

int PageOf(const printing::BookGeometry& g, double along) {
  const double page = g.PageLength.Value;
  return std::max(0, static_cast<int>(std::floor((along + printing::kLeadMm) / page + 1e-9)));
}

std::vector<size_t> SerpentineOrder(const std::vector<double>& along,
                                    const std::vector<double>& across) {
  std::vector<size_t> order(along.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return along[a] != along[b] ? along[a] < along[b] : across[a] < across[b];
  });
  // Points a hair apart along (the sums of column lengths) are one place.
  bool down = false;
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() && along[order[j]] - along[order[i]] < 1e-6) ++j;
    if (down) std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
    down = !down;
    i = j;
  }
  return order;
}

std::string HolePlace(int hole, const printing::Slot& s, const printing::BookMusic& music,
                      const std::vector<std::string>& names) {
  std::string text = "hole " + std::to_string(hole) + ": bar " +
                     std::to_string(music.FirstBar + s.FirstColumn / printing::kBookBarColumns) +
                     " col " + std::to_string(s.FirstColumn % printing::kBookBarColumns + 1) +
                     " track " + std::to_string(s.Track);
  if (s.Track < static_cast<int>(names.size()) && !names[s.Track].empty())
    text += " " + names[s.Track];
  return text;
}

std::string Coordinates(const MachinePoint& p) {
  std::string text = "X";
  text += Millimetres(p.X);
  text += " Y";
  text += Millimetres(p.Y);
  return text;
}

double ProgramWriter::MoveTo(const MachinePoint& p, int hole) {
  Extent& e = program.Reach;
  if (!e.Any || p.X < e.MinX) e.MinX = p.X, e.MinXHole = hole;
  if (!e.Any || p.X > e.MaxX) e.MaxX = p.X, e.MaxXHole = hole;
  if (!e.Any || p.Y < e.MinY) e.MinY = p.Y, e.MinYHole = hole;
  if (!e.Any || p.Y > e.MaxY) e.MaxY = p.Y, e.MaxYHole = hole;
  e.Any = true;
  const double length = std::hypot(p.X - at.X, p.Y - at.Y);
  at = p;
  return length;
}

void BeginProgram(ProgramWriter& w, const Machine& m, const std::string& what,
                  const ProgramInput& input, const printing::BookMusic& music) {
  const int last = music.FirstBar + (music.Columns() - 1) / printing::kBookBarColumns;
  w.Comment("TUNEWERK " + what + ": " + input.Title + ", bars " + std::to_string(music.FirstBar) +
                " to " + std::to_string(last),
            0);
  w.Line("G21 G90", 0);  // millimetres, absolute
  if (m.Kind == config::MachineKind::Laser) w.Line("M5", 0);
  if (m.Home) w.Line("$H", 0);
}

Program MakeProgram(const Machine& m, const printing::BookGeometry& g,
                    const printing::BookMusic& music, const ProgramInput& input) {
  Program program = m.Kind == config::MachineKind::Laser ? LaserProgram(m, g, music, input)
                                                         : PunchProgram(m, g, music, input);
  if (!program.Refused.empty()) program.Lines.clear();
  return program;
}

std::vector<double> PunchMiddles(const printing::Piece& piece, double width, double overlap) {
  const double length = piece.End - piece.Start;
  if (length <= width + 1e-9) return {(piece.Start + piece.End) / 2};
  const double step = width - overlap;
  const double last = piece.End - width / 2;
  std::vector<double> middles;
  for (double c = piece.Start + width / 2; c < last - 1e-9; c += step) middles.push_back(c);
  middles.push_back(last);
  return middles;
}

std::vector<std::string> TravelProblems(const Program& p, const Machine& m) {
  std::vector<std::string> problems;
  const Extent& e = p.Reach;
  if (!e.Any) return problems;
  auto check = [&](char axis, double low, int lowHole, double high, int highHole, double most) {
    if (most <= 0) return;
    auto place = [&](int hole) {
      return hole > 0 && hole < static_cast<int>(p.Places.size()) ? " (" + p.Places[hole] + ")"
                                                                   : std::string();
    };
    const std::string travel = ", outside the machine's travel of 0 to " + Millimetres(most) +
                               " mm (max-" + static_cast<char>(std::tolower(axis)) + ")";
    if (high > most + 1e-9)
      problems.push_back(std::string("the program moves to ") + axis + " " + Millimetres(high) +
                         " mm" + place(highHole) + travel);
    if (low < -1e-9)
      problems.push_back(std::string("the program moves to ") + axis + " " + Millimetres(low) +
                         " mm" + place(lowHole) + travel);
  };
  check('X', e.MinX, e.MinXHole, e.MaxX, e.MaxXHole, m.MaxX.Value);
  check('Y', e.MinY, e.MinYHole, e.MaxY, e.MaxYHole, m.MaxY.Value);
  return problems;
}

RunLines RunLinesFrom(const Program& p, int from) {
  RunLines run;
  while (run.SetUpEnd < p.Lines.size() && p.Lines[run.SetUpEnd].Hole == 0) ++run.SetUpEnd;
  run.Start = run.SetUpEnd;
  while (run.Start < p.Lines.size() && p.Lines[run.Start].Hole != from) ++run.Start;
  return run;
}

std::vector<std::string> LinesFrom(const Program& p, int from) {
  const RunLines run = RunLinesFrom(p, from);
  std::vector<std::string> lines;
  for (size_t i = 0; i < run.SetUpEnd; ++i) lines.push_back(p.Lines[i].Text);
  for (size_t k = run.Start; k < p.Lines.size(); ++k) lines.push_back(p.Lines[k].Text);
  return lines;
}

std::string ProgramText(const Program& p) {
  size_t size = 0;
  for (const ProgramLine& line : p.Lines) size += line.Text.size() + 1;
  std::string text;
  text.reserve(size);
  for (const ProgramLine& line : p.Lines) text.append(line.Text).push_back('\n');
  return text;
}

}  // namespace machine
