// SPDX-License-Identifier: GPL-2.0-or-later
// What an organ profile TUNEWERK.INI says: each used control of the organ,
// the voice, the MIDI mapping (what MIDI out and --export-midi send for
// each); and its problems with their lines.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "machine/machine_in_force.h"
#include "organ/column_port.h"
#include "platform/cp437.h"
#include "platform/organ/virtual_organ.h"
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

// The channels of the voice and of the registers' programs on MIDI out, as
// the organ's controls 1 to `controls` give them.
std::array<int16_t, platform::kMidiChannels> MidiChannels(const config::OrganProfile& profile,
                                                          int controls) {
  platform::OrganLayout layout;
  layout.VoiceProgram = profile.Voice.Program;
  layout.MidiVoiceChannel = static_cast<int8_t>(profile.Midi.Channel - 1);
  for (int n = 0; n < controls && n < config::kProfileControls; ++n)
    layout.Positions[n] = organ::ControlVoice(profile.Controls[n]);
  return platform::ChannelPrograms(layout, true);
}

// What MIDI out sends for a control, as the virtual organ sounds it unless
// its midi key says otherwise.
std::string MidiOfControl(const config::OrganProfile& profile, const config::ControlProfile& c,
                          const std::array<int16_t, platform::kMidiChannels>& channels) {
  if (c.Midi) return MidiOf(*c.Midi) + ", as its midi key says";
  switch (c.Role) {
    case config::ControlRole::Register: {
      const int program = c.Program >= 0 ? c.Program : profile.Voice.Program;
      const auto at = std::find(channels.begin(), channels.end(), program);
      const int channel =
          at == channels.end() ? profile.Midi.Channel - 1 : static_cast<int>(at - channels.begin());
      if (channel == profile.Midi.Channel - 1)
        return "the notes on channel " + std::to_string(channel + 1) + ", as with no register on";
      return "program " + std::to_string(program) + " on channel " + std::to_string(channel + 1) +
             ", the notes there while it is on";
    }
    case config::ControlRole::Drum:
      return "note " + std::to_string(c.Note) + " channel " +
             std::to_string(platform::kPercussionChannel + 1) + " for " +
             std::to_string(c.LengthMs) + " ms";
    case config::ControlRole::Silent:
      break;
  }
  return "nothing";
}

std::string ControlLine(const config::OrganProfile& profile, int n,
                        const std::array<int16_t, platform::kMidiChannels>& channels) {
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
  if (!c.Name.empty()) line += ", " + platform::Utf8Of(c.Name);
  if (c.Role == config::ControlRole::Register)
    line += c.Program >= 0 ? ", program " + std::to_string(c.Program)
                           : ", the voice's program " + std::to_string(profile.Voice.Program);
  if (c.Role == config::ControlRole::Drum)
    line += ", note " + std::to_string(c.Note) + ", " + std::to_string(c.LengthMs) + " ms";
  if (c.Line == 0) line += " (not in the file)";
  return line + "; MIDI " + MidiOfControl(profile, c, channels);
}

// "MIDI note 84 (C6)", or the number alone outside MIDI's notes.
std::string MidiNoteText(int note) {
  std::string text = "MIDI note " + std::to_string(note);
  if (note < 0 || note > 127) return text + " (outside MIDI's 0 to 127)";
  return text + " (" + NoteNameOf(note) + ")";
}

}  // namespace

FileInfo DescribeProfile(std::string_view text, const Organ& organ, std::string_view file,
                         const std::function<std::string(const std::string&)>& soundfontRefusal) {
  FileInfo info;
  info.Kind = "organ profile";
  info.ProblemsNameTheFile = true;
  const int controls = organ.Known ? organ.Derived.UsedControls : config::kProfileControls;
  config::OrganProfile profile;
  const std::vector<config::ProfileProblem> problems =
      config::ReadOrganProfile(text, controls, profile);

  const auto channels = MidiChannels(profile, controls);
  if (!organ.Known) {
    info.Lines.push_back("Controls: not known without TUNEWERK.CON in the working folder");
    for (int n = 1; n <= config::kProfileControls; ++n)
      if (profile.Controls[n - 1].Line) info.Lines.push_back(ControlLine(profile, n, channels));
  } else if (controls == 0) {
    info.Lines.push_back("Controls: none on this organ");
  } else {
    info.Lines.push_back("Controls: " + std::to_string(controls) + " on this organ");
    for (int n = 1; n <= controls; ++n) info.Lines.push_back(ControlLine(profile, n, channels));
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
                       " with the voice's program " + std::to_string(v.Program) +
                       "; key-frame position " + std::to_string(config::kMiddleCPosition) +
                       " (middle C on the staff) is " + MidiNoteText(m.MiddleC) +
                       (m.Baud ? "; a serial line at " + std::to_string(m.Baud) + " baud" : ""));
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
    info.Lines.push_back("  " + printing::KerfLine(profile.Book));
  }

  // The machine that makes the book, and what of it no program may be given.
  const machine::Machine made = machine::ResolveMachine(profile.Machine);
  const std::vector<std::string> machineLines = machine::MachineLines(made);
  if (made.Kind == config::MachineKind::None) {
    info.Lines.push_back("Machine: " + machineLines.front());
  } else {
    info.Lines.push_back("Machine: the figures in force, each with where it comes from");
    for (const std::string& line : machineLines) info.Lines.push_back("  " + line);
  }

  // Notes that MIDI out and the export cannot send are the mapping's fault,
  // and a soundfont that the synthesizer would not take is the voice's.
  std::vector<config::ProfileProblem> all = problems;
  if (!v.Soundfont.empty() && soundfontRefusal)
    if (const std::string refusal = soundfontRefusal(v.Soundfont); !refusal.empty())
      all.push_back({v.SoundfontLine, "soundfont `" + platform::PcTextOf(v.Soundfont) + "` " +
                                          refusal +
                                          " in [voice]: --render refuses it, and the virtual "
                                          "organ plays silently"});
  if (organ.Known)
    if (const int outside = platform::NotesOutsideMidi(organ::PortLayout(organ.Derived, profile)))
      all.push_back({m.MiddleCLine, std::string(m.MiddleCLine ? "" : "the default ") + "middle-c " +
                                        std::to_string(m.MiddleC) + " puts " +
                                        std::to_string(outside) +
                                        " of the organ's notes outside MIDI notes 0 to 127: "
                                        "MIDI out and --export-midi cannot send them"});
  for (const std::string& problem : machine::MachineProblems(made))
    all.push_back({profile.Machine.Line, "the machine: " + problem});
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.Line < b.Line; });
  // The file's bytes in a problem are shown as the screens show them: a
  // control byte never goes to the terminal as itself.
  for (const config::ProfileProblem& problem : all)
    info.Problems.push_back(platform::Utf8Of(config::ProblemText(problem, file)));
  return info;
}

}  // namespace shell
