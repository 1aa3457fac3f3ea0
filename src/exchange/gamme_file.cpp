// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing APrint's .gamme scale files. The key names, the note
// names (middle C is C4) and the track values (pCODE for a drum, rr:SET and
// rs:SET:REGISTER for register controls, each with an optional delay and
// fixed length in mm) are the other tool's.
#include "exchange/gamme_file.h"

#include <algorithm>
#include <cctype>

#include "exchange/exchange_names.h"

namespace exchange {

namespace {

// More tracks than any organ has: a larger count is damage, not an organ.
constexpr long long kMostTracks = 1000;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string WithNewlines(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value.substr(i, 5) == "<EOL>") {
      out += '\n';
      i += 5;
    } else {
      out += value[i++];
    }
  }
  return out;
}

bool TrueText(std::string_view value) {
  return Lower(Trimmed(value)) == "true";
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

struct GammeReading {
  explicit GammeReading(ReadReport& r) : report(r) {}
  Scale scale;
  ReadReport& report;
  std::string registerSet;  // of the note tracks that follow
  PipeStopSet* group = nullptr;
  std::string stopName;
  bool sawVersion = false;
  int lastTrackLine = 0;

  void Problem(int line, const std::string& text) {
    report.Problems.push_back("line " + std::to_string(line) + ": " + text);
  }

  std::optional<double> Figure(int line, std::string_view key, std::string_view value) {
    const auto number = NumberOf(value);
    if (!number)
      Problem(line, std::string(key) + " \"" + std::string(value) + "\" is not a number");
    return number;
  }

  // ",delay,length" after a control's own part; false when one is unreadable.
  bool ControlFigures(int line, const std::vector<std::string_view>& parts, ScaleTrack& track) {
    for (size_t i = 1; i < parts.size() && i < 3; ++i) {
      if (Trimmed(parts[i]).empty()) continue;
      const auto mm = NumberOf(parts[i]);
      if (!mm) {
        Problem(line, std::string(i == 1 ? "the delay \"" : "the length \"") +
                          std::string(parts[i]) + "\" is not a number");
        return false;
      }
      (i == 1 ? track.DelayMm : track.LengthMm) = mm;
    }
    return true;
  }

  const PipeStopSet* SetNamed(std::string_view name) const {
    for (const PipeStopSet& s : scale.PipeStopSets)
      if (s.Name == name) return &s;
    return nullptr;
  }

  void Track(int line, long long number, std::string_view value) {
    group = nullptr;
    if (number < 0 || number >= kMostTracks) {
      Problem(line, "track " + std::to_string(number) + " is not a track number (0 to " +
                        std::to_string(kMostTracks - 1) + ")");
      return;
    }
    ScaleTrack track;
    track.Number = static_cast<int>(number);
    const std::vector<std::string_view> parts = Split(value, ',');
    const std::string head(Trimmed(parts[0]));
    if (head.empty()) {
      Problem(line, "track " + std::to_string(number) + " has no note, drum or register");
      return;
    }
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(head[0])));
    if (first == 'p') {
      track.Kind = TrackKind::Drum;
      const auto code = WholeNumberOf(std::string_view(head).substr(1));
      if (!code || *code < 0 || *code > 127) {
        Problem(line, "track " + std::to_string(number) + ": \"" + head +
                          "\" is not a drum (p and a General MIDI percussion code 0 to 127)");
        return;
      }
      track.MidiNote = static_cast<int>(*code);
      if (!ControlFigures(line, parts, track)) return;
    } else if (Lower(head.substr(0, 3)) == "rr:") {
      track.Kind = TrackKind::RegisterReset;
      track.RegisterSet = head.substr(3);
      if (track.RegisterSet == "ALL") {
        track.ResetAll = true;
        track.RegisterSet.clear();
      } else if (!SetNamed(track.RegisterSet)) {
        Problem(line, "track " + std::to_string(number) + " resets the register set \"" +
                          track.RegisterSet + "\", which the scale does not declare");
      }
      if (!ControlFigures(line, parts, track)) return;
    } else if (Lower(head.substr(0, 3)) == "rs:") {
      track.Kind = TrackKind::RegisterStart;
      const std::vector<std::string_view> names = Split(std::string_view(head).substr(3), ':');
      if (names.size() != 2) {
        Problem(line, "track " + std::to_string(number) + ": \"" + head +
                          "\" is not a register start (rs:SET:REGISTER)");
        return;
      }
      track.RegisterSet = names[0];
      track.Register = names[1];
      const PipeStopSet* set = SetNamed(track.RegisterSet);
      const bool known = set && std::any_of(set->Stops.begin(), set->Stops.end(),
                                            [&](const PipeStop& s) { return s.Name == track.Register; });
      if (!known)
        Problem(line, "track " + std::to_string(number) + " starts the register \"" +
                          track.Register + "\" of the set \"" + track.RegisterSet +
                          "\", which the scale does not declare");
      if (!ControlFigures(line, parts, track)) return;
    } else {
      const auto note = NoteOfName(value, kGammeMiddleCOctave);
      if (!note) {
        Problem(line, "track " + std::to_string(number) + ": \"" + std::string(value) +
                          "\" is not a note name (such as C4 or A#3), a drum or a register");
        return;
      }
      track.Kind = TrackKind::Note;
      track.MidiNote = *note;
      track.RegisterSet = registerSet;
    }
    if (FindTrack(scale, track.Number)) {
      Problem(line, "track " + std::to_string(number) + " is given twice; the first is kept");
      return;
    }
    lastTrackLine = line;
    scale.Tracks.push_back(track);
  }

  void Line(int line, std::string_view key, std::string_view value) {
    const std::string k = Lower(key);
    if (k == "registerset" || k == "classification") {
      // An empty set name ends the set (the other tool's writer means that).
      registerSet = Upper(value);
      return;
    }
    if (value.empty()) return;
    const std::string v = WithNewlines(value);
    if (k == "version") {
      sawVersion = true;
      const auto version = WholeNumberOf(v);
      if (!version || *version < 1 || *version > 6)
        Problem(line, "version \"" + v + "\" is not a scale format this reads (1 to 6)");
    } else if (k == "name") {
      scale.Name = v;
    } else if (k == "width") {
      scale.WidthMm = Figure(line, k, v);
    } else if (k == "intertrack") {
      scale.TrackPitchMm = Figure(line, k, v);
    } else if (k == "firsttrackoffset") {
      scale.FirstTrackMm = Figure(line, k, v);
    } else if (k == "perforationwidth") {
      scale.HoleWidthMm = Figure(line, k, v);
    } else if (k == "speed") {
      scale.SpeedMmPerS = Figure(line, k, v);
    } else if (k == "minimumholelength") {
      scale.MinimumHoleMm = Figure(line, k, v);
    } else if (k == "minimuminterholelength") {
      scale.MinimumGapMm = Figure(line, k, v);
    } else if (k == "tracknumber") {
      const auto count = WholeNumberOf(v);
      if (!count || *count < 0 || *count > kMostTracks)
        Problem(line, "tracknumber \"" + v + "\" is not a track count (0 to " +
                          std::to_string(kMostTracks) + ")");
      else
        scale.TrackCount = static_cast<int>(*count);
    } else if (k == "righttoleft") {
      scale.RightToLeft = TrueText(v);
    } else if (k == "preferredviewedinverted") {
      scale.PreferredViewInverted = TrueText(v);
    } else if (k == "infos") {
      scale.Infos = v;
    } else if (k == "state") {
      scale.State = v;
    } else if (k == "contact") {
      scale.Contact = v;
    } else if (k == "rendering") {
      scale.Rendering = v;
    } else if (k == "pipestopgroupcount") {
    } else if (k.starts_with("pipestopgroup.")) {
      scale.PipeStopSets.push_back({v, {}});
      group = &scale.PipeStopSets.back();
      stopName.clear();
    } else if (k.starts_with("pipestopdefname.")) {
      stopName = v;
    } else if (k.starts_with("pipestopdefregistercontrolled.")) {
      if (!group || stopName.empty())
        Problem(line, "a pipe stop without a pipestopgroup and pipestopdefname before it");
      else
        group->Stops.push_back({stopName, TrueText(v)});
    } else if (k.starts_with("property.")) {
      const size_t bar = v.find('|');
      if (bar == std::string::npos)
        Problem(line, "the property \"" + v + "\" has no | between its name and value");
      else
        scale.Properties.emplace_back(v.substr(0, bar), v.substr(bar + 1));
    } else if (const auto number = WholeNumberOf(k)) {
      Track(line, *number, v);
    } else {
      ++report.UnknownElements;
    }
  }
};

}  // namespace

Scale ReadGamme(std::string_view text, ReadReport& report) {
  GammeReading r(report);
  int line = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view content = text.substr(at, end - at);
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n' && (at == end || text[end] == '\r')) ++at;
    ++line;
    if (line == 1 && content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    // A ';' begins a comment anywhere; a '#' line is the file's own note.
    if (const size_t semicolon = content.find(';'); semicolon != std::string_view::npos)
      content = content.substr(0, semicolon);
    if (Trimmed(content).starts_with('#')) continue;
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) continue;
    r.Line(line, Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)));
  }
  if (!r.sawVersion) report.Problems.push_back("the file has no version line (version=6)");
  for (const ScaleTrack& t : r.scale.Tracks)
    if (t.Number >= r.scale.TrackCount)
      report.Problems.push_back("track " + std::to_string(t.Number) + " lies beyond the scale's " +
                                std::to_string(r.scale.TrackCount) + " tracks (tracknumber)");
  std::sort(r.scale.Tracks.begin(), r.scale.Tracks.end(),
            [](const ScaleTrack& a, const ScaleTrack& b) { return a.Number < b.Number; });
  return std::move(r.scale);
}

namespace {

void KeyValue(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  for (const char c : value) {
    if (c == '\n')
      out += "<EOL>";
    else if (c != '\r')
      out += c;
  }
  out += '\n';
}

std::string Figure(const std::optional<double>& mm) {
  return NumberText(mm.value_or(0));
}

std::string ControlText(std::string head, const ScaleTrack& t) {
  if (t.DelayMm || t.LengthMm) head += "," + NumberText(t.DelayMm.value_or(0));
  if (t.LengthMm) head += "," + NumberText(*t.LengthMm);
  return head;
}

}  // namespace

std::string WriteGamme(const Scale& scale) {
  std::string head = scale.Name;
  for (char& c : head)
    if (c == '\n' || c == '\r') c = ' ';
  std::string out = "# Scale " + head + ", written by TUNEWERK\n";
  KeyValue(out, "version", "6");
  out += "# Scale description\n";
  KeyValue(out, "width", Figure(scale.WidthMm));
  KeyValue(out, "name", scale.Name);
  KeyValue(out, "intertrack", Figure(scale.TrackPitchMm));
  KeyValue(out, "firsttrackoffset", Figure(scale.FirstTrackMm));
  KeyValue(out, "perforationwidth", Figure(scale.HoleWidthMm));
  KeyValue(out, "speed", Figure(scale.SpeedMmPerS));
  KeyValue(out, "tracknumber", std::to_string(scale.TrackCount));
  if (!scale.Infos.empty()) KeyValue(out, "infos", scale.Infos);
  if (!scale.State.empty()) KeyValue(out, "state", scale.State);
  if (scale.RightToLeft) KeyValue(out, "rightToLeft", "true");
  if (!scale.Contact.empty()) KeyValue(out, "contact", scale.Contact);
  KeyValue(out, "preferredviewedinverted", scale.PreferredViewInverted ? "true" : "false");
  if (!scale.Rendering.empty()) KeyValue(out, "rendering", scale.Rendering);
  if (!scale.PipeStopSets.empty()) {
    out += "# Register sets\n";
    KeyValue(out, "pipestopgroupcount", std::to_string(scale.PipeStopSets.size()));
    for (size_t i = 0; i < scale.PipeStopSets.size(); ++i) {
      const PipeStopSet& set = scale.PipeStopSets[i];
      const std::string n = std::to_string(i);
      KeyValue(out, "pipestopgroup." + n, set.Name);
      for (const PipeStop& stop : set.Stops) {
        KeyValue(out, "pipestopdefname." + n, stop.Name);
        KeyValue(out, "pipestopdefregistercontrolled." + n, stop.RegisterControlled ? "true" : "false");
      }
    }
  }
  if (scale.MinimumHoleMm || scale.MinimumGapMm) {
    out += "# Constraints\n";
    if (scale.MinimumHoleMm) KeyValue(out, "minimumholelength", NumberText(*scale.MinimumHoleMm));
    if (scale.MinimumGapMm) KeyValue(out, "minimuminterholelength", NumberText(*scale.MinimumGapMm));
  }
  out += "# Properties\n";
  for (size_t i = 0; i < scale.Properties.size(); ++i)
    KeyValue(out, "property." + std::to_string(i),
             scale.Properties[i].first + "|" + scale.Properties[i].second);
  out += "# Tracks\n";
  std::string set;
  for (const ScaleTrack& t : scale.Tracks) {
    const std::string number = std::to_string(t.Number);
    switch (t.Kind) {
      case TrackKind::Note:
        if (t.RegisterSet != set) KeyValue(out, "registerset", t.RegisterSet);
        set = t.RegisterSet;
        KeyValue(out, number, NameOfNote(t.MidiNote, kGammeMiddleCOctave));
        break;
      case TrackKind::Drum:
        KeyValue(out, number, ControlText("p" + std::to_string(t.MidiNote), t));
        break;
      case TrackKind::RegisterReset:
        KeyValue(out, number, ControlText("rr:" + (t.ResetAll ? std::string("ALL") : t.RegisterSet), t));
        break;
      case TrackKind::RegisterStart:
        KeyValue(out, number, ControlText("rs:" + t.RegisterSet + ":" + t.Register, t));
        break;
    }
  }
  return out;
}

}  // namespace exchange
