// What an organ profile TUNEWERK.INI says: each used control of the organ,
// the voice, the MIDI mapping; and its problems with their lines.
#include <algorithm>
#include <cstdio>
#include <string>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "platform/cp437.h"
#include "printing/book_geometry.h"
#include "printing/book_in_force.h"
#include "shell/file_info.h"

namespace shell {

namespace {

std::string MidiOf(const config::ControlMidi& m) {
  if (m.Kind == config::MidiSend::Note)
    return "note " + std::to_string(m.Number) + " channel " + std::to_string(m.Channel) +
           " velocity " + std::to_string(m.On);
  return "cc " + std::to_string(m.Number) + " channel " + std::to_string(m.Channel) + " on " +
         std::to_string(m.On) + " off " + std::to_string(m.Off);
}

std::string ControlLine(const config::OrganProfile& profile, int n) {
  const config::ControlProfile& c = profile.Controls[n - 1];
  std::string line = "Control " + std::to_string(n) + ": ";
  switch (c.Role) {
    case config::ControlRole::Register:
      line += "register";
      break;
    case config::ControlRole::Drum:
      line += "drum";
      break;
    case config::ControlRole::Silent:
      line += "silent";
      break;
  }
  if (!c.Name.empty()) line += ", " + c.Name;
  if (c.Role == config::ControlRole::Register)
    line += c.Program >= 0 ? ", program " + std::to_string(c.Program)
                           : ", the voice's program " + std::to_string(profile.Voice.Program);
  if (c.Role == config::ControlRole::Drum)
    line += ", note " + std::to_string(c.Note) + ", " + std::to_string(c.LengthMs) + " ms";
  if (c.Line == 0) line += " (not in the file)";
  return line + "; MIDI " + MidiOf(c.Midi);
}

// "MIDI note 84 (C6)", or the number alone outside MIDI's notes.
std::string MidiNoteText(int note) {
  std::string text = "MIDI note " + std::to_string(note);
  if (note < 0 || note > 127) return text + " (outside MIDI's 0 to 127)";
  return text + " (" + NoteNameOf(note) + ")";
}

}  // namespace

FileInfo DescribeProfile(std::string_view text, const Organ& organ) {
  FileInfo info;
  info.Kind = "organ profile";
  const int controls = organ.Known ? organ.Derived.UsedControls : config::kProfileControls;
  config::OrganProfile profile;
  const std::vector<config::ProfileProblem> problems =
      config::ReadOrganProfile(text, controls, profile);

  if (!organ.Known) {
    info.Lines.push_back("Controls: not known without TUNEWERK.CON in the working folder");
    for (int n = 1; n <= config::kProfileControls; ++n)
      if (profile.Controls[n - 1].Line) info.Lines.push_back(ControlLine(profile, n));
  } else if (controls == 0) {
    info.Lines.push_back("Controls: none on this organ");
  } else {
    info.Lines.push_back("Controls: " + std::to_string(controls) + " on this organ");
    for (int n = 1; n <= controls; ++n) info.Lines.push_back(ControlLine(profile, n));
  }

  const config::VoiceProfile& v = profile.Voice;
  std::string voice = "Voice: " +
                      (v.Soundfont.empty() ? "the Debian General MIDI soundfont that is found"
                                           : "soundfont " + v.Soundfont) +
                      ", program " + std::to_string(v.Program) + " when no register is on, gain ";
  if (v.Gain < 0) {
    voice += "the synthesizer's own";
  } else {
    char gain[32];
    std::snprintf(gain, sizeof gain, "%g", v.Gain);
    voice += gain;
  }
  info.Lines.push_back(voice);

  const config::MidiProfile& m = profile.Midi;
  info.Lines.push_back("MIDI: notes on channel " + std::to_string(m.Channel) +
                       "; key-frame position " + std::to_string(config::kMiddleCPosition) +
                       " (middle C on the staff) is " + MidiNoteText(m.MiddleC));
  if (organ.Known && organ.Derived.TopUsedNote >= 0)
    info.Lines.push_back("Notes of the organ: " +
                         MidiNoteText(config::MidiNoteOfPosition(organ.Derived.TopUsedNote, m)) +
                         " down to " +
                         MidiNoteText(config::MidiNoteOfPosition(organ.Derived.BottomUsedNote, m)) +
                         " (key-frame positions " + std::to_string(organ.Derived.TopUsedNote) +
                         " to " + std::to_string(organ.Derived.BottomUsedNote) + ")");

  // The book's geometry in force, for the working folder's organ.
  if (organ.Known) {
    info.Lines.push_back("Book: the figures in force, each with where it comes from");
    const int keys =
        std::min(organ.Derived.UsedNotes + organ.Derived.UsedControls, config::kColumnPositions);
    for (const std::string& line : printing::BookGeometryLines(printing::ResolveBookGeometry(
             profile.Book, organ.Config, keys, printing::BookUnitsInForce())))
      info.Lines.push_back("  " + line);
  }

  // The file's bytes in a problem are shown as the screens show them: a
  // control byte never goes to the terminal as itself.
  for (const config::ProfileProblem& problem : problems)
    info.Problems.push_back(
        platform::Utf8Of(problem.Line ? "line " + std::to_string(problem.Line) + ": " + problem.Text
                                      : problem.Text));
  return info;
}

}  // namespace shell
