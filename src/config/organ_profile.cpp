// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the organ profile TUNEWERK.INI: inih splits the lines into sections
// and keys; every value is checked here, and what is not taken is named with
// its line.
#include "config/organ_profile.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "config/derived.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "screen/messages.h"

namespace config {

OrganProfile gProfile = DefaultProfile();

OrganProfile DefaultProfile() {
  OrganProfile p;
  for (int n = 0; n < kProfileControls; ++n) p.Controls[n].Note = 36 + n;
  return p;
}

void ResetProfile() {
  gProfile = DefaultProfile();
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Where the line from pos ends, and next where the one after it begins: a
// line ends in LF, CR LF or a CR alone (as old Mac editors end them); the
// last line may have no end.
size_t LineEnd(std::string_view text, size_t pos, size_t& next) {
  const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
  next = end == text.size() ? end : end + 1;
  if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
  return end;
}

// A whole decimal number within [low, high], nothing else on the value.
bool ParseInt(std::string_view text, int low, int high, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  out = v;
  return true;
}

bool ParseNumber(std::string_view text, double low, double high, double& out) {
  if (text.empty() || text.size() > 32) return false;
  const std::string s(text);
  // Only plain decimals: no hex, infinities or exponents that a user would not write.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
      return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < low || v > high) return false;
  out = v;
  return true;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// "note 36 channel 10" or "cc 64 channel 1 on 127 off 0" (channel, on and off
// may be left out; a note's channel is then 10, a controller's 1).
bool ParseControlMidi(std::string_view value, std::optional<ControlMidi>& out) {
  const auto w = Words(value);
  if (w.size() < 2 || w.size() % 2 != 0) return false;
  ControlMidi m;
  const std::string kind = Lower(w[0]);
  if (kind == "note") {
    m.Kind = MidiSend::Note;
    m.Channel = 10;
    m.On = kControlNoteVelocity;
  } else if (kind == "cc") {
    m.Kind = MidiSend::Controller;
    m.Channel = 1;
  } else {
    return false;
  }
  if (!ParseInt(w[1], 0, 127, m.Number)) return false;
  std::set<std::string> seen;
  for (size_t i = 2; i < w.size(); i += 2) {
    const std::string key = Lower(w[i]);
    if (!seen.insert(key).second) return false;
    if (key == "channel") {
      if (!ParseInt(w[i + 1], 1, 16, m.Channel)) return false;
    } else if (key == "on" || key == "velocity") {
      if (!ParseInt(w[i + 1], m.Kind == MidiSend::Note ? 1 : 0, 127, m.On)) return false;
    } else if (key == "off" && m.Kind == MidiSend::Controller) {
      if (!ParseInt(w[i + 1], 0, 127, m.Off)) return false;
    } else {
      return false;
    }
  }
  out = m;
  return true;
}

struct BookKey {
  const char* Name;
  BookFigure BookProfile::*Figure;
  double Low, High;
};

constexpr double kMostMm = 100000;  // 100 m: far beyond any book or roll
const BookKey kBookKeys[] = {
    {"width", &BookProfile::Width, 1, kMostMm},
    {"first-track", &BookProfile::FirstTrack, 0, kMostMm},
    {"track-pitch", &BookProfile::TrackPitch, 0.1, 1000},
    {"hole-width", &BookProfile::HoleWidth, 0.1, 1000},
    {"column-length", &BookProfile::ColumnLength, 0.01, 1000},
    {"speed", &BookProfile::Speed, 0.1, 10000},
    {"tick-ms", &BookProfile::TickMs, 1, 1000},
    {"min-hole", &BookProfile::MinHole, 0, 1000},
    {"min-gap", &BookProfile::MinGap, 0, 1000},
    {"max-slot", &BookProfile::MaxSlot, 1, kMostMm},
    {"bridge", &BookProfile::Bridge, 0.1, 1000},
    {"page-length", &BookProfile::PageLength, 1, kMostMm},
    {"kerf", &BookProfile::Kerf, 0, 10},
};

// What the reader keeps while inih hands it the lines.
struct Reading {
  std::string_view text;
  size_t pos = 0;
  int line = 0;  // of the line inih has last been given
  int usedControls = 0;
  OrganProfile* profile = nullptr;
  std::vector<ProfileProblem> problems;
  std::set<std::pair<std::string, std::string>> keysSeen;
  std::set<std::string> sectionsSeen;
  std::set<int> sectionLinesSkipped;  // heads of sections whose keys are ignored
  std::vector<int> headLines;         // of every section head, in order
  std::vector<int> machineHeads;      // of every [machine] head, a refused one too
  std::vector<bool> skippedLines;     // by line number: the lines of such sections
};

void Problem(Reading& r, std::string text) {
  r.problems.push_back({r.line, std::move(text)});
}

// inih's reader: one line at a time, so that the handler knows its line.
char* ReadLine(char* str, int num, void* stream) {
  auto& r = *static_cast<Reading*>(stream);
  if (r.pos >= r.text.size() || num < 2) return nullptr;
  size_t next = 0;
  size_t take = LineEnd(r.text, r.pos, next) - r.pos;
  ++r.line;
  if (take > static_cast<size_t>(num - 2)) {
    Problem(r, "the line is too long (at most " + std::to_string(num - 2) + " characters)");
    take = 0;  // nothing of it is taken
  }
  std::memcpy(str, r.text.data() + r.pos, take);
  // A NUL inside the line would end it early: such a line is not taken.
  if (std::memchr(str, 0, take) != nullptr) {
    Problem(r, "the line holds a NUL character");
    take = 0;
  }
  str[take] = '\n';
  str[take + 1] = 0;
  r.pos = next;
  return str;
}

// A control's name, written in UTF-8, as the PC character set holds it
// (ö as byte 94 hex): every character one that the screens, the templates
// and the cut files can show, none of the control codes. False with the
// problem when a character is none of those.
bool PcNameOf(std::string_view value, std::string& name, std::string& problem) {
  std::u32string characters;
  if (!platform::CodePointsOf(value, characters)) {
    problem = "name is not UTF-8 text";
    return false;
  }
  if (characters.empty() || characters.size() > kControlNameLength) {
    problem = "name must be 1 to " + std::to_string(kControlNameLength) + " characters";
    return false;
  }
  for (char32_t ch : characters) {
    const int pc = platform::Cp437Of(ch);
    if (pc < 32 || pc == 127) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
      problem = std::string("name holds ") + code +
                ", which is not a letter or sign of the PC character set,";
      return false;
    }
    name += static_cast<char>(pc);
  }
  return true;
}

// The control number of a "control N" section, 0 when it is not one.
int ControlSection(const std::string& section) {
  const auto w = Words(section);
  int n = 0;
  if (w.size() == 2 && Lower(w[0]) == "control" && ParseInt(w[1], 1, kProfileControls, n)) return n;
  return 0;
}

void ControlKey(Reading& r, ControlProfile& c, int n, const std::string& key,
                std::string_view value) {
  const std::string where = " in [control " + std::to_string(n) + "]";
  if (key == "role") {
    const std::string v = Lower(value);
    if (v == "register")
      c.Role = ControlRole::Register;
    else if (v == "drum")
      c.Role = ControlRole::Drum;
    else if (v == "silent")
      c.Role = ControlRole::Silent;
    else
      Problem(r, "role `" + std::string(value) + "` is not register, drum or silent" + where);
  } else if (key == "name") {
    std::string name, problem;
    if (PcNameOf(value, name, problem))
      c.Name = name;
    else
      Problem(r, problem + where);
  } else if (key == "program") {
    if (!ParseInt(value, 0, 127, c.Program))
      Problem(r, "program `" + std::string(value) + "` is not 0 to 127" + where);
  } else if (key == "note") {
    if (!ParseInt(value, 0, 127, c.Note))
      Problem(r, "note `" + std::string(value) + "` is not 0 to 127" + where);
  } else if (key == "length") {
    if (!ParseInt(value, 1, 10000, c.LengthMs))
      Problem(r, "length `" + std::string(value) + "` is not 1 to 10000 ms" + where);
  } else if (key == "midi") {
    if (!ParseControlMidi(value, c.Midi))
      Problem(r, "midi `" + std::string(value) +
                     "` is not `note N [channel C]` or `cc N [channel C] [on V] [off V]`" + where);
  } else {
    Problem(r, "unknown key `" + key + "`" + where);
  }
}

void VoiceKey(Reading& r, VoiceProfile& v, const std::string& key, std::string_view value) {
  if (key == "soundfont") {
    // A file name, as the file layer takes names: a control character in it
    // would reach the terminal in every message that names the soundfont.
    const bool control = std::any_of(value.begin(), value.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 32 || ch == 127;
    });
    if (value.empty())
      Problem(r, "soundfont is empty in [voice]");
    else if (control)
      Problem(r, "soundfont `" + std::string(value) +
                     "` holds a control character, which no file name may, in [voice]");
    else
      v.Soundfont = std::string(value), v.SoundfontLine = r.line;
  } else if (key == "program") {
    if (!ParseInt(value, 0, 127, v.Program))
      Problem(r, "program `" + std::string(value) + "` is not 0 to 127 in [voice]");
  } else if (key == "gain") {
    if (!ParseNumber(value, 0, 10, v.Gain))
      Problem(r, "gain `" + std::string(value) + "` is not 0 to 10 in [voice]");
  } else {
    Problem(r, "unknown key `" + key + "` in [voice]");
  }
}

void MidiKey(Reading& r, MidiProfile& m, const std::string& key, std::string_view value) {
  if (key == "channel") {
    if (!ParseInt(value, 1, 16, m.Channel))
      Problem(r, "channel `" + std::string(value) + "` is not 1 to 16 in [midi]");
  } else if (key == "middle-c") {
    if (ParseInt(value, 0, 127, m.MiddleC))
      m.MiddleCLine = r.line;
    else
      Problem(r, "middle-c `" + std::string(value) + "` is not 0 to 127 in [midi]");
  } else if (key == "baud") {
    if (!ParseInt(value, kLeastBaud, kMostBaud, m.Baud))
      Problem(r, "baud `" + std::string(value) + "` is not " + std::to_string(kLeastBaud) + " to " +
                     std::to_string(kMostBaud) + " in [midi]");
  } else {
    Problem(r, "unknown key `" + key + "` in [midi]");
  }
}

void BookKeyValue(Reading& r, BookProfile& b, const std::string& key, std::string_view value) {
  if (key == "hole-shape") {
    const std::string v = Lower(value);
    if (v == "rectangle")
      b.Shape = HoleShape::Rectangle;
    else if (v == "rounded")
      b.Shape = HoleShape::Rounded;
    else if (v == "round")
      b.Shape = HoleShape::Round;
    else
      return Problem(r, "hole-shape `" + std::string(value) +
                            "` is not rectangle, rounded or round in [book]");
    b.ShapeGiven = true;
    b.ShapeLine = r.line;
    return;
  }
  if (key == "start") {
    const std::string v = Lower(value);
    if (v == "left")
      b.Start = MusicStart::Left;
    else if (v == "right")
      b.Start = MusicStart::Right;
    else
      return Problem(r, "start `" + std::string(value) + "` is not left or right in [book]");
    b.StartGiven = true;
    b.StartLine = r.line;
    return;
  }
  for (const BookKey& k : kBookKeys) {
    if (key != k.Name) continue;
    double v = 0;
    if (!ParseNumber(value, k.Low, k.High, v)) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", k.Low, k.High);
      return Problem(r, key + " `" + std::string(value) + "` is not " + range + " in [book]");
    }
    b.*k.Figure = BookFigure{v, true, r.line};
    return;
  }
  Problem(r, "unknown key `" + key + "` in [book]");
}

enum class For : uint8_t { Both, Punch, Laser };

struct MachineKey {
  const char* Name;
  BookFigure MachineProfile::*Figure;
  double Low, High;
  bool Whole;  // a whole number
  For Kind;
};

const MachineKey kMachineKeys[] = {
    {"punch-width", &MachineProfile::PunchWidth, 0.1, 100, false, For::Punch},
    {"punch-overlap", &MachineProfile::PunchOverlap, 0, 100, false, For::Punch},
    {"dwell", &MachineProfile::Dwell, 0, 60000, false, For::Punch},
    {"feed", &MachineProfile::Feed, 1, 100000, false, For::Both},
    {"power", &MachineProfile::Power, 0, 100000, false, For::Laser},
    {"max-power", &MachineProfile::MaxPower, 1, 100000, false, For::Laser},
    {"travel-feed", &MachineProfile::TravelFeed, 1, 100000, false, For::Laser},
    {"passes", &MachineProfile::Passes, 1, 100, true, For::Laser},
    {"kerf", &MachineProfile::Kerf, 0, 5, false, For::Laser},
    {"max-x", &MachineProfile::MaxX, 1, kMostMm, false, For::Both},
    {"max-y", &MachineProfile::MaxY, 1, kMostMm, false, For::Both},
    {"baud", &MachineProfile::Baud, kLeastBaud, kMostBaud, true, For::Both},
};

// "X", "-Y": a machine axis, reversed with a minus.
bool ParseAxis(std::string_view word, MachineAxis& axis) {
  axis.Reversed = !word.empty() && word.front() == '-';
  if (axis.Reversed || (!word.empty() && word.front() == '+')) word.remove_prefix(1);
  if (word.size() != 1) return false;
  axis.Name = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return axis.Name == 'X' || axis.Name == 'Y';
}

// A word a punch's controller takes as its punch command: a letter and
// digits ("M100"), never a character the controller acts on at once.
bool IsCommandWord(std::string_view value) {
  if (value.size() < 2 || value.size() > 8 || !std::isalpha(static_cast<unsigned char>(value[0])))
    return false;
  return std::all_of(value.begin() + 1, value.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'; });
}

bool ParseYesNo(std::string_view value, bool& out) {
  const std::string v = Lower(value);
  if (v == "yes" || v == "on" || v == "true") return out = true, true;
  if (v == "no" || v == "off" || v == "false") return out = false, true;
  return false;
}

void MachineKeyValue(Reading& r, MachineProfile& m, const std::string& key,
                     std::string_view value) {
  const std::string v = Lower(value);
  const std::string given = "`" + std::string(value) + "`";
  if (key == "kind") {
    if (v == "punch")
      m.Kind = MachineKind::Punch;
    else if (v == "laser")
      m.Kind = MachineKind::Laser;
    else
      Problem(r, "kind " + given + " is not punch or laser in [machine]");
    m.KindLine = r.line;  // a kind not taken is named once
  } else if (key == "punch-command") {
    if (!IsCommandWord(value))
      return Problem(r, "punch-command " + given +
                            " is not one command word such as M100 in [machine]");
    m.PunchCommand = std::string(value);
    for (char& ch : m.PunchCommand) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    m.PunchCommandLine = r.line;
  } else if (key == "mode") {
    if (v == "m3")
      m.Mode = LaserMode::Constant;
    else if (v == "m4")
      m.Mode = LaserMode::Dynamic;
    else
      return Problem(r, "mode " + given + " is not M3 or M4 in [machine]");
    m.ModeLine = r.line;
  } else if (key == "axes") {
    const auto w = Words(value);
    MachineAxis along, across;
    if (w.size() != 2 || !ParseAxis(w[0], along) || !ParseAxis(w[1], across) ||
        along.Name == across.Name)
      return Problem(r, "axes " + given +
                            " is not the axis along the book and the axis across it, such as "
                            "`X Y` or `Y -X`, in [machine]");
    m.Along = along, m.Across = across;
    m.AxesLine = r.line;
  } else if (key == "origin") {
    const auto w = Words(value);
    double along = 0, across = 0;
    if (w.size() != 2 || !ParseNumber(w[0], -kMostMm, kMostMm, along) ||
        !ParseNumber(w[1], -kMostMm, kMostMm, across))
      return Problem(r, "origin " + given +
                            " is not two distances in mm, along the book from the first column "
                            "and across from the reference edge, in [machine]");
    m.OriginAlong = along, m.OriginAcross = across;
    m.OriginLine = r.line;
  } else if (key == "home") {
    if (v == "$h")
      m.Home = true;
    else if (v == "none")
      m.Home = false;
    else
      return Problem(r, "home " + given + " is not $H or none in [machine]");
    m.HomeLine = r.line;
  } else if (key == "pause-at-fold") {
    if (!ParseYesNo(value, m.PauseAtFold))
      return Problem(r, "pause-at-fold " + given + " is not yes or no in [machine]");
    m.PauseAtFoldLine = r.line;
  } else if (key == "flow") {
    if (v == "ok")
      m.BufferFlow = false;
    else if (v == "buffer")
      m.BufferFlow = true;
    else
      return Problem(r, "flow " + given + " is not ok or buffer in [machine]");
    m.FlowLine = r.line;
  } else {
    for (const MachineKey& k : kMachineKeys) {
      if (key != k.Name) continue;
      double number = 0;
      if (!ParseNumber(value, k.Low, k.High, number) ||
          (k.Whole && number != std::floor(number))) {
        char range[64];
        std::snprintf(range, sizeof range, "%s%g to %g", k.Whole ? "a whole number " : "", k.Low,
                      k.High);
        return Problem(r, key + " " + given + " is not " + range + " in [machine]");
      }
      m.*k.Figure = BookFigure{number, true, r.line};
      return;
    }
    Problem(r, "unknown key `" + key + "` in [machine]");
  }
}

// What one key says against another, once the whole section is read: a key
// of the other kind of machine, an overlap that would not move the punch.
void CheckMachine(MachineProfile& m, std::vector<ProfileProblem>& problems) {
  if (m.Line == 0) return;
  if (m.Kind == MachineKind::None) {
    if (m.KindLine == 0)
      problems.push_back({m.Line, "[machine] says no kind: give kind = punch or kind = laser"});
    return;
  }
  const bool punch = m.Kind == MachineKind::Punch;
  const char* kind = punch ? "punch" : "laser";
  for (const MachineKey& k : kMachineKeys) {
    BookFigure& f = m.*k.Figure;
    if (!f.Given || k.Kind == For::Both || (k.Kind == For::Punch) == punch) continue;
    problems.push_back({f.Line, std::string(k.Name) + " is for a " + (punch ? "laser" : "punch") +
                                    ", and this machine is a " + kind + ": ignored"});
    f = BookFigure{};
  }
  auto other = [&](int& line, const char* name) {
    if (line == 0) return false;
    problems.push_back({line, std::string(name) + " is for a " + (punch ? "laser" : "punch") +
                                  ", and this machine is a " + kind + ": ignored"});
    line = 0;
    return true;
  };
  if (punch && other(m.ModeLine, "mode")) m.Mode = LaserMode::Dynamic;
  if (!punch && other(m.PunchCommandLine, "punch-command")) m.PunchCommand = "M100";
  if (!punch && other(m.PauseAtFoldLine, "pause-at-fold")) m.PauseAtFold = false;
  const double width = m.PunchWidth.Given ? m.PunchWidth.Value : kDefaultPunchWidthMm;
  if (m.PunchOverlap.Given && m.PunchOverlap.Value >= width) {
    char text[96];
    std::snprintf(text, sizeof text, "punch-overlap must be less than the punch-width of %g mm",
                  width);
    problems.push_back({m.PunchOverlap.Line, std::string(text) + ": ignored"});
    m.PunchOverlap = BookFigure{};
  }
}

int Handle(void* user, const char* sectionText, const char* nameText, const char* valueText) {
  auto& r = *static_cast<Reading*>(user);
  const std::string section = Lower(Trim(sectionText));
  const std::string key = Lower(Trim(nameText));
  const std::string_view value = Trim(valueText);
  if (static_cast<size_t>(r.line) < r.skippedLines.size() && r.skippedLines[r.line]) return 1;
  if (!r.keysSeen.insert({section, key}).second) {
    Problem(r, "`" + key + "` is given twice in [" + section + "]: this line is ignored");
    return 1;
  }
  OrganProfile& p = *r.profile;
  if (section.empty()) {
    Problem(r, "`" + key + "` is not in a section");
  } else if (int n = ControlSection(section)) {
    ControlKey(r, p.Controls[n - 1], n, key, value);
  } else if (section == "voice") {
    VoiceKey(r, p.Voice, key, value);
  } else if (section == "midi") {
    MidiKey(r, p.Midi, key, value);
  } else if (section == "book") {
    BookKeyValue(r, p.Book, key, value);
  } else if (section == "machine") {
    MachineKeyValue(r, p.Machine, key, value);
  } else {
    Problem(r, "`" + key + "` is in the unknown section [" + section + "]");
  }
  return 1;
}

// The section heads, read before inih sees the lines: inih says nothing of a
// section itself, and the line of a head matters for what it holds.
void ReadSectionHeads(Reading& r) {
  int line = 0;
  size_t pos = 0;
  while (pos < r.text.size()) {
    size_t next = 0;
    std::string_view s = Trim(r.text.substr(pos, LineEnd(r.text, pos, next) - pos));
    pos = next;
    ++line;
    if (line == 1 && s.substr(0, 3) == "\xEF\xBB\xBF") s = Trim(s.substr(3));
    if (s.empty() || s.front() == ';' || s.front() == '#') continue;
    if (s.front() != '[') {
      if (s.find('=') == std::string_view::npos && s.find(':') == std::string_view::npos)
        r.problems.push_back({line, "not a [section] nor a key = value"});
      continue;
    }
    r.headLines.push_back(line);
    const size_t close = s.find(']');
    if (close == std::string_view::npos) {
      r.problems.push_back({line, "the section head has no ]: the keys after it are ignored"});
      r.sectionLinesSkipped.insert(line);
      continue;
    }
    const std::string section = Lower(Trim(s.substr(1, close - 1)));
    OrganProfile& p = *r.profile;
    if (section == "machine") r.machineHeads.push_back(line);
    if (!r.sectionsSeen.insert(section).second) {
      r.problems.push_back({line, "[" + section + "] is given twice: its keys are ignored"});
      r.sectionLinesSkipped.insert(line);
      continue;
    }
    if (int n = ControlSection(section)) {
      if (n > r.usedControls)
        r.problems.push_back({line, "[" + section + "]: the organ has " +
                                        std::to_string(r.usedControls) +
                                        " controls; its keys are ignored"});
      else
        p.Controls[n - 1].Line = line;
      if (n > r.usedControls) r.sectionLinesSkipped.insert(line);
    } else if (section == "book") {
      p.Book.Line = line;
    } else if (section == "machine") {
      p.Machine.Line = line;
    } else if (section.rfind("control", 0) == 0) {
      r.problems.push_back({line, "[" + section + "] is not a control 1 to " +
                                      std::to_string(kProfileControls) + ": its keys are ignored"});
      r.sectionLinesSkipped.insert(line);
    } else if (section != "voice" && section != "midi" && section != "machine") {
      r.problems.push_back({line, "unknown section [" + section + "]: its keys are ignored"});
      r.sectionLinesSkipped.insert(line);
    }
  }
}

}  // namespace

std::vector<ProfileProblem> ReadOrganProfile(std::string_view text, int usedControls,
                                             OrganProfile& profile) {
  profile = DefaultProfile();
  profile.Found = true;
  Reading r;
  r.text = text;
  r.usedControls = usedControls;
  r.profile = &profile;
  ReadSectionHeads(r);
  std::vector<ProfileProblem> headProblems = std::move(r.problems);
  r.problems.clear();

  // The lines whose keys are ignored: from a refused head to the next head.
  // Marked line by line, so that each key asks once however many sections
  // were refused.
  r.skippedLines.push_back(false);  // no line 0
  bool skipping = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t next = 0;
    const std::string_view s = Trim(text.substr(pos, LineEnd(text, pos, next) - pos));
    if (!s.empty() && s.front() == '[')
      skipping = r.sectionLinesSkipped.count(static_cast<int>(r.skippedLines.size())) > 0;
    r.skippedLines.push_back(skipping);
    pos = next;
  }

  ini_allow_multiline = false;  // one line a value: an indented line is not a continuation
  ini_parse_stream(ReadLine, &r, Handle, &r);

  for (const ControlProfile& c : profile.Controls)
    if (c.Line && c.Role == ControlRole::Register && c.Program < 0)
      r.problems.push_back({c.Line, "a register without a program sounds on the voice's program"});

  CheckMachine(profile.Machine, r.problems);

  // Problems in the order of their lines, the head problems first on a line;
  // what they quote of the file's UTF-8 as the screens show it.
  std::vector<ProfileProblem> all = std::move(headProblems);
  all.insert(all.end(), r.problems.begin(), r.problems.end());
  for (ProfileProblem& problem : all) problem.Text = platform::PcTextOf(problem.Text);
  std::stable_sort(all.begin(), all.end(), [](const ProfileProblem& a, const ProfileProblem& b) {
    return a.Line < b.Line;
  });
  // The machine's problems, from each [machine] head to the next head.
  for (const ProfileProblem& problem : all)
    for (int head : r.machineHeads) {
      const auto next = std::upper_bound(r.headLines.begin(), r.headLines.end(), head);
      if (problem.Line >= head && (next == r.headLines.end() || problem.Line < *next))
        ++profile.Machine.Problems;
    }
  return all;
}

std::vector<ProfileProblem> LoadOrganProfile() {
  ResetProfile();
  platform::DosFile file;
  platform::OpenRead(file, kProfileFileName);
  const int code = platform::TakeIoCode();
  if (code == 2) return {};  // no profile: every default holds
  // A file past the limit is not read at all: its lines would be problems
  // by the hundred thousand in every command.
  if (code) return {{0, UnreadableProfileText(code, kProfileFileName)}};
  std::string text(file.buffer.begin(), file.buffer.end());
  platform::Close(file);
  platform::TakeIoCode();
  return ReadOrganProfile(text, gDerived.UsedControls, gProfile);
}

std::string ProblemText(const ProfileProblem& problem, std::string_view file) {
  if (problem.Line == 0) return std::string(file) + ": " + problem.Text;
  return std::string(file) + " line " + std::to_string(problem.Line) + ": " + problem.Text;
}

std::string OversizeProfileText() {
  return "not an organ profile: it is larger than " +
         std::to_string(platform::ReadLimitFor(kProfileFileName) / platform::kMiB) + " MiB";
}

std::string UnreadableProfileText(int ioCode, const std::string& name) {
  if (ioCode == 8) return OversizeProfileText();
  if (ioCode == 5) {
    // Refused as no regular file, or a file that may not be read.
    switch (platform::KindOfEntry(name)) {
      case platform::EntryKind::Folder:
        return "not an organ profile: it is a folder";
      case platform::EntryKind::Other:
        return "not an organ profile: it is not a regular file";
      case platform::EntryKind::File:
      case platform::EntryKind::Missing:
        break;
    }
  }
  return screen::IoErrorText(ioCode);
}

std::string MoreProblemsText(size_t more) {
  return std::string(kProfileFileName) + ": " + std::to_string(more) + " more problem" +
         (more == 1 ? "" : "s") + "; tunewerk --info " + kProfileFileName + " lists them all";
}

std::vector<std::string> CommandProblemLines(const std::vector<ProfileProblem>& problems) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < problems.size() && i < kCommandProblemLines; ++i)
    lines.push_back(platform::Utf8Of(ProblemText(problems[i])));
  if (problems.size() > kCommandProblemLines)
    lines.push_back(MoreProblemsText(problems.size() - kCommandProblemLines));
  return lines;
}

int MidiNoteOfPosition(int keyFramePosition, const MidiProfile& midi) {
  return midi.MiddleC + kMiddleCPosition - keyFramePosition;
}

int MidiNoteOfPosition(int keyFramePosition) {
  return MidiNoteOfPosition(keyFramePosition, gProfile.Midi);
}

std::string ControlName(const OrganProfile& profile, int control) {
  if (control >= 1 && control <= kProfileControls && !profile.Controls[control - 1].Name.empty())
    return profile.Controls[control - 1].Name;
  return "Control " + std::to_string(control);
}

}  // namespace config
