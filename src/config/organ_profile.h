// SPDX-License-Identifier: GPL-2.0-or-later
// TUNEWERK.INI, the organ profile: what the 360-byte configuration record
// cannot say. What each control is (register, drum or silent), the virtual
// organ's voice, how the organ is reached by MIDI, the geometry of its book
// or roll, and the machine that punches or cuts the book. The file is
// optional: without it every value is its default.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

constexpr const char* kProfileFileName = "TUNEWERK.INI";
constexpr int kProfileControls = 48;  // control numbers 1 to 48, as the editor numbers them
constexpr int kControlNameLength = 20;

// The staff reads key-frame position 41 as middle C; one position a semitone.
constexpr int kMiddleCPosition = 41;

enum class ControlRole : uint8_t { Silent, Register, Drum };
enum class MidiSend : uint8_t { Note, Controller };

// The velocity of a control sent as a note, unless its `midi` says `on V`.
constexpr int kControlNoteVelocity = 100;

// What a control's `midi` key asks for: a note or a controller, sent by MIDI
// out and the MIDI export in place of what the control sounds, for an
// organ's decoder that wants it so.
struct ControlMidi {
  MidiSend Kind = MidiSend::Note;
  int Number = 36;   // the note, or the controller
  int Channel = 10;  // 1 to 16
  int On = 127;      // the controller's value when on (a note's velocity: kControlNoteVelocity)
  int Off = 0;       // the controller's value when off
  bool operator==(const ControlMidi&) const = default;
};

struct ControlProfile {
  int Line = 0;  // line of its [control N] section; 0 when the file has none
  ControlRole Role = ControlRole::Silent;
  std::string Name;    // in the PC character set (the file's UTF-8); empty: none given
  int Program = -1;    // a register's General MIDI program, 0 to 127
  int Note = 36;       // a drum's General MIDI percussion note
  int LengthMs = 100;  // a drum's stroke
  // Given by a `midi` key; without one, MIDI out sounds the control as the
  // virtual organ does (a register's program, a drum's note, nothing).
  std::optional<ControlMidi> Midi;
  bool operator==(const ControlProfile&) const = default;
};

struct VoiceProfile {
  std::string Soundfont;  // empty: the Debian General MIDI soundfont that is found
  int SoundfontLine = 0;  // its line; 0 when the file does not give it
  int Program = 19;       // church organ (General MIDI program 20, counted from 0)
  double Gain = -1;       // 0 to 10; below 0: the synthesizer's own
  bool operator==(const VoiceProfile&) const = default;
};

// The speeds a serial line can be set to; MIDI's own is 31250.
constexpr int kLeastBaud = 50;
constexpr int kMostBaud = 4000000;

struct MidiProfile {
  int Channel = 1;      // of the notes and the voice's program, 1 to 16
  int MiddleC = 60;     // the MIDI note of key-frame position 41
  int MiddleCLine = 0;  // its line; 0 when the file does not give it
  int Baud = 0;         // a serial MIDI adapter's speed; 0: the device's own
  bool operator==(const MidiProfile&) const = default;
};

enum class HoleShape : uint8_t { Rectangle, Rounded, Round };
enum class MusicStart : uint8_t { Left, Right };  // the end of the drawing where column 1 lies

// One figure of the book in millimetres (tick-ms in milliseconds): given in
// the file on its line, or not given (then the book's own default holds).
struct BookFigure {
  double Value = 0;
  bool Given = false;
  int Line = 0;
};

struct BookProfile {
  int Line = 0;             // line of the [book] section; 0 when the file has none
  BookFigure Width;         // width of the book across the tracks
  BookFigure FirstTrack;    // reference edge to the middle of the first track
  BookFigure TrackPitch;    // middle of one track to the next
  BookFigure HoleWidth;     // a hole across the book
  BookFigure ColumnLength;  // one column along the book
  BookFigure Speed;         // mm/s: with TickMs, the column length
  BookFigure TickMs;        // the interface clock tick that Speed goes with
  BookFigure MinHole;       // least hole length
  BookFigure MinGap;        // least card between two holes of one track
  BookFigure MaxSlot;       // longest slot before a bridge
  BookFigure Bridge;        // bridge length
  BookFigure PageLength;    // one page, fold to fold
  BookFigure Kerf;          // what the cutter's beam takes: the holes are drawn smaller by it
  HoleShape Shape = HoleShape::Rectangle;
  bool ShapeGiven = false;
  int ShapeLine = 0;
  MusicStart Start = MusicStart::Left;
  bool StartGiven = false;
  int StartLine = 0;
};

constexpr double kDefaultPunchWidthMm = 3;
constexpr double kDefaultPunchOverlapMm = 0.5;
constexpr int kDefaultMachineBaud = 115200;
constexpr double kDefaultMaxPower = 1000;  // GRBL's own $30

enum class MachineKind : uint8_t { None, Punch, Laser };
enum class LaserMode : uint8_t { Constant, Dynamic };  // M3, M4

// A machine axis as the [machine] section's `axes` names it: X or Y, and
// whether it runs against the book (from the first column back, towards
// the reference edge).
struct MachineAxis {
  char Name = 'X';
  bool Reversed = false;
  bool operator==(const MachineAxis&) const = default;
};

// The machine that makes the book: a book punch or a laser on GRBL. Its
// figures are held as the book's are (given on a line, or not given).
struct MachineProfile {
  int Line = 0;  // line of the [machine] section; 0 when the file has none
  int Problems = 0;  // problems of its lines: a command that drives it refuses them
  MachineKind Kind = MachineKind::None;
  int KindLine = 0;
  BookFigure PunchWidth, PunchOverlap, Dwell, Feed;  // punch (feed also laser)
  BookFigure Power, MaxPower, TravelFeed, Passes, Kerf;  // laser
  BookFigure MaxX, MaxY, Baud;
  std::string PunchCommand = "M100";
  int PunchCommandLine = 0;
  LaserMode Mode = LaserMode::Dynamic;
  int ModeLine = 0;
  MachineAxis Along{'X', false}, Across{'Y', false};
  int AxesLine = 0;
  double OriginAlong = 0, OriginAcross = 0;  // mm from the first column and the reference edge
  int OriginLine = 0;
  bool Home = false;  // $H first
  int HomeLine = 0;
  bool PauseAtFold = false;
  int PauseAtFoldLine = 0;
  bool BufferFlow = false;  // flow = buffer: a live run keeps GRBL's receive buffer full; else ok
  int FlowLine = 0;
};

struct OrganProfile {
  bool Found = false;  // a TUNEWERK.INI was read
  std::array<ControlProfile, kProfileControls> Controls{};
  VoiceProfile Voice;
  MidiProfile Midi;
  BookProfile Book;
  MachineProfile Machine;
};

// Something in the file that was not taken: its line and what is wrong. The
// value of the line is left at its default.
struct ProfileProblem {
  int Line = 0;
  std::string Text;
};

extern OrganProfile gProfile;
OrganProfile DefaultProfile();  // every control silent, no `midi` key
void ResetProfile();            // gProfile as a fresh run has it, before any file is read

// The profile from the text of a TUNEWERK.INI on top of the defaults. Every
// unknown section or key, bad value or duplicate is one problem, and the
// default stands for it. usedControls is the organ's count: a [control N]
// beyond it is a problem too.
std::vector<ProfileProblem> ReadOrganProfile(std::string_view text, int usedControls,
                                             OrganProfile& profile);

// The working folder's TUNEWERK.INI into gProfile (defaults when there is
// none), for an organ of gDerived's used controls. The problems, each as
// ProblemText gives it; a file that cannot be read is one problem of line 0.
std::vector<ProfileProblem> LoadOrganProfile();

// "TUNEWERK.INI line 7: ..." (without "line" for line 0), in the PC
// character set as the file's bytes are: the screens show it as it is.
// Every message of a profile's problem begins so, with the file's name as
// given where it is another.
std::string ProblemText(const ProfileProblem& problem, std::string_view file = kProfileFileName);

// The one problem of a file too large to be a profile (more than its read
// limit, 1 MiB): "not an organ profile: it is larger than 1 MiB".
std::string OversizeProfileText();

// The one problem of a profile that is there but cannot be read, by the
// DOS code of the read and the name it was read by: too large, "not an
// organ profile: it is a folder", "... it is not a regular file" (a pipe, a
// device), or the code's own text ("File access denied" for a file that
// may not be read).
std::string UnreadableProfileText(int ioCode, const std::string& name);

// "TUNEWERK.INI: 35 more problems; tunewerk --info TUNEWERK.INI lists them
// all", for a list of problems shown only in part.
std::string MoreProblemsText(size_t more);

// A command without the screens writes at most this many problems, then the
// count of the rest.
constexpr size_t kCommandProblemLines = 20;

// The problems as a command writes them on standard error, one a line
// without "tunewerk: ": ProblemText of the first kCommandProblemLines, then
// MoreProblemsText. UTF-8, every byte shown as its PC character, as titles
// are: a control byte of the file never reaches the terminal as itself.
std::vector<std::string> CommandProblemLines(const std::vector<ProfileProblem>& problems);

// The MIDI note of a key-frame note position (0 to 143): middle C at
// position 41, a semitone lower each position down. May fall outside 0 to
// 127 on a wide organ: the caller decides what to do with those.
int MidiNoteOfPosition(int keyFramePosition, const MidiProfile& midi);
int MidiNoteOfPosition(int keyFramePosition);  // with gProfile.Midi

// A control's name for lists and drawings, in the PC character set: its
// profile name, or "Control N".
std::string ControlName(const OrganProfile& profile, int control);

}  // namespace config
