// SPDX-License-Identifier: GPL-2.0-or-later
// A small G-code reader of the tests' own, apart from the program's writer:
// it follows G0/G1 moves (G90 only), X, Y, F and S, the beam (M3/M4 on with
// a power above 0, M5 off), a punch command, M0 and G4, and turns a program
// back into the punches or cut paths a machine would make of it.
#pragma once
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace gcodetest {

struct Point {
  double X = 0, Y = 0;
};

struct Punch {
  Point At;
  int Page = 0;  // M0 stops before it
};

struct Path {
  std::vector<Point> Points;  // from where the beam came on
  int Hole = 0;               // the last "; hole N:" comment before it; 0 for none
  bool Outline = false;       // after the "; the book's outline" comment
};

struct Reading {
  std::vector<Punch> Punches;
  std::vector<Path> Paths;
  std::vector<std::string> Errors;  // what no machine should be given
  std::vector<std::string> HoleComments;
  int Pauses = 0;
  bool BeamOnAtEnd = false;
  bool Absolute = false, Millimetres = false;
};

inline Reading ReadProgram(const std::string& text, const std::string& punchCommand = "M100") {
  Reading r;
  Point at;
  bool beam = false, power = false, haveFeed = false;
  int hole = 0;
  bool outline = false;
  Path path;
  std::istringstream in(text);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + " `" + line + "`: ";
    for (char ch : line)
      if (ch == '!' || ch == '~' || ch == '?' || static_cast<unsigned char>(ch) >= 0x80 ||
          static_cast<unsigned char>(ch) < 0x20)
        r.Errors.push_back(where + "a byte the controller acts on at once");
    if (line.rfind(";", 0) == 0) {
      if (line.rfind("; hole ", 0) == 0) {
        r.HoleComments.push_back(line);
        hole = std::stoi(line.substr(7));
        outline = false;
      }
      if (line == "; the book's outline") outline = true;
      continue;
    }
    if (line == punchCommand) {
      if (beam) r.Errors.push_back(where + "a punch with the beam on");
      r.Punches.push_back({at, r.Pauses});
      continue;
    }
    if (line == "$H") continue;
    std::istringstream words(line);
    int g = -1;
    bool move = false;
    Point to = at;
    for (std::string w; words >> w;) {
      const char letter = w[0];
      const double value = std::stod(w.substr(1));
      if (letter == 'G') {
        if (value == 90) r.Absolute = true;
        else if (value == 21) r.Millimetres = true;
        else if (value == 0 || value == 1) g = static_cast<int>(value);
        else if (value != 4) r.Errors.push_back(where + "a G word the reader does not know");
      } else if (letter == 'X') {
        to.X = value, move = true;
      } else if (letter == 'Y') {
        to.Y = value, move = true;
      } else if (letter == 'F') {
        haveFeed = true;
      } else if (letter == 'S') {
        power = value > 0;
      } else if (letter == 'P') {
      } else if (letter == 'M') {
        if (value == 3 || value == 4) {
          beam = true;
          path = Path{{at}, hole, outline};
        } else if (value == 5) {
          if (beam && path.Points.size() > 1) r.Paths.push_back(path);
          beam = false;
        } else if (value == 0) {
          ++r.Pauses;
        } else {
          r.Errors.push_back(where + "an M word the reader does not know");
        }
      }
    }
    if (!move) continue;
    if (!r.Absolute || !r.Millimetres) r.Errors.push_back(where + "a move before G21 G90");
    if (g == 0 && beam && power) r.Errors.push_back(where + "a rapid move with the beam on");
    if (g == 1 && !haveFeed) r.Errors.push_back(where + "G1 before any feed");
    if (g < 0) r.Errors.push_back(where + "a move without G0 or G1");
    at = to;
    if (beam && power && g == 1) path.Points.push_back(at);
  }
  r.BeamOnAtEnd = beam;
  return r;
}

inline bool Near(double a, double b, double within = 1e-3) {
  return std::abs(a - b) <= within;
}

}  // namespace gcodetest
