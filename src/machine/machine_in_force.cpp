// SPDX-License-Identifier: GPL-2.0-or-later
// Resolving the machine's figures and saying them.
#include "machine/machine_in_force.h"

#include <cmath>

namespace machine {

namespace {

using printing::Millimetres;

std::string FromLine(int line) {
  return std::string(config::kProfileFileName) + " line " + std::to_string(line);
}

std::string FromOf(int line, const std::string& otherwise = "default") {
  return line ? FromLine(line) : otherwise;
}

Figure Take(const config::BookFigure& given, double value, const std::string& from = "default") {
  if (given.Given) return {given.Value, FromLine(given.Line)};
  return {value, from};
}

std::string AxisText(const config::MachineAxis& axis) {
  return std::string(axis.Reversed ? "-" : "") + axis.Name;
}

}  // namespace

const char* ModeWord(config::LaserMode mode) {
  return mode == config::LaserMode::Constant ? "M3" : "M4";
}

Machine ResolveMachine(const config::MachineProfile& p) {
  Machine m;
  m.Kind = p.Kind;
  m.KindFrom = FromOf(p.KindLine, "not given");
  m.PunchWidth = Take(p.PunchWidth, config::kDefaultPunchWidthMm);
  m.PunchOverlap = Take(p.PunchOverlap, config::kDefaultPunchOverlapMm);
  m.Dwell = Take(p.Dwell, 0);
  m.Feed = Take(p.Feed, 0, "default: the machine's own rate");
  m.Power = Take(p.Power, 0, "not given");
  m.PowerGiven = p.Power.Given;
  m.MaxPower = Take(p.MaxPower, config::kDefaultMaxPower, "default: GRBL's own $30");
  m.TravelFeed = Take(p.TravelFeed, 0, "default: rapid moves at the machine's own rate");
  m.Passes = Take(p.Passes, 1);
  m.Kerf = Take(p.Kerf, 0);
  m.MaxX = Take(p.MaxX, 0, "default: not known, not checked");
  m.MaxY = Take(p.MaxY, 0, "default: not known, not checked");
  m.Baud = Take(p.Baud, config::kDefaultMachineBaud);
  m.PunchCommand = p.PunchCommand;
  m.PunchCommandFrom = FromOf(p.PunchCommandLine);
  m.Mode = p.Mode;
  m.ModeFrom = FromOf(p.ModeLine);
  m.Along = p.Along, m.Across = p.Across;
  m.AxesFrom = FromOf(p.AxesLine);
  m.OriginAlong = p.OriginAlong, m.OriginAcross = p.OriginAcross;
  m.OriginFrom = FromOf(p.OriginLine, "default: the reference edge at the first column");
  m.Home = p.Home;
  m.HomeFrom = FromOf(p.HomeLine);
  m.PauseAtFold = p.PauseAtFold;
  m.PauseAtFoldFrom = FromOf(p.PauseAtFoldLine);
  m.BufferFlow = p.BufferFlow;
  m.FlowFrom = FromOf(p.FlowLine, "default: one line for each ok");
  return m;
}

std::vector<std::string> MachineLines(const Machine& m) {
  if (m.Kind == config::MachineKind::None)
    return {"none: [machine] with kind = punch or kind = laser gives one"};
  std::vector<std::string> lines;
  auto add = [&](const std::string& name, const std::string& value, const std::string& from) {
    lines.push_back(name + " = " + value + "  (" + from + ")");
  };
  auto figure = [&](const char* name, const Figure& f, const char* unit, const char* none = "") {
    add(name, f.Value == 0 && *none ? none : Millimetres(f.Value) + unit, f.From);
  };
  const bool punch = m.Kind == config::MachineKind::Punch;
  add("kind", punch ? "punch" : "laser", m.KindFrom);
  if (punch) {
    figure("punch-width", m.PunchWidth, " mm");
    figure("punch-overlap", m.PunchOverlap, " mm");
    add("punch-command", m.PunchCommand, m.PunchCommandFrom);
    figure("dwell", m.Dwell, " ms");
    figure("feed", m.Feed, " mm/min", "none");
  } else {
    figure("power", m.Power, "", m.PowerGiven ? "" : "none");
    figure("max-power", m.MaxPower, "");
    figure("feed", m.Feed, " mm/min", "none");
    figure("travel-feed", m.TravelFeed, " mm/min", "none");
    figure("passes", m.Passes, "");
    figure("kerf", m.Kerf, " mm");
    add("mode", ModeWord(m.Mode), m.ModeFrom);
  }
  add("axes", AxisText(m.Along) + " " + AxisText(m.Across) + ": " + AxisText(m.Along) +
                  " along the book, " + AxisText(m.Across) + " across it",
      m.AxesFrom);
  add("origin", Millimetres(m.OriginAlong) + " " + Millimetres(m.OriginAcross) + " mm",
      m.OriginFrom);
  add("home", m.Home ? "$H" : "none", m.HomeFrom);
  figure("max-x", m.MaxX, " mm", "none");
  figure("max-y", m.MaxY, " mm", "none");
  if (punch) add("pause-at-fold", m.PauseAtFold ? "yes" : "no", m.PauseAtFoldFrom);
  figure("baud", m.Baud, "");
  add("flow", m.BufferFlow ? "buffer" : "ok", m.FlowFrom);
  return lines;
}

std::vector<std::string> MachineProblems(const Machine& m) {
  std::vector<std::string> problems;
  if (m.Kind != config::MachineKind::Laser) return problems;
  if (!m.PowerGiven) problems.push_back("a laser needs its power: give power = S in [machine]");
  if (m.Power.Value > m.MaxPower.Value)
    problems.push_back("power " + Millimetres(m.Power.Value) + " is above the machine's max-power " +
                       Millimetres(m.MaxPower.Value) + " ($30)");
  if (m.Feed.Value <= 0)
    problems.push_back("a laser needs the feed it cuts at: give feed = MM/MIN in [machine]");
  return problems;
}

}  // namespace machine
