// SPDX-License-Identifier: GPL-2.0-or-later
// The records of another tool's organ scale and book (APrint's .gamme and
// .book files), as their files hold them: tracks numbered from 0, figures
// in millimetres and microseconds.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exchange {

enum class TrackKind { Note, Drum, RegisterStart, RegisterReset };

struct ScaleTrack {
  int Number = 0;
  TrackKind Kind = TrackKind::Note;
  int MidiNote = 0;          // Note: its pitch (60 middle C); Drum: the General MIDI percussion code
  std::string RegisterSet;   // Note: its pipe-stop set ("" none); Start, Reset: the set
  std::string Register;      // Start: the pipe stop in the set
  bool ResetAll = false;     // Reset of every set
  std::optional<double> DelayMm;   // a control punched ahead of its time
  std::optional<double> LengthMm;  // a control of fixed length
};

struct PipeStop {
  std::string Name;
  bool RegisterControlled = false;
};

struct PipeStopSet {
  std::string Name;
  std::vector<PipeStop> Stops;
};

struct Scale {
  std::string Name;
  std::string Infos;
  std::string State;
  std::string Contact;
  std::string Rendering;  // the look the other tool draws the book in
  std::optional<double> WidthMm;
  std::optional<double> FirstTrackMm;  // from the edge to the first track's axis
  std::optional<double> TrackPitchMm;  // axis to axis
  std::optional<double> HoleWidthMm;
  std::optional<double> SpeedMmPerS;
  std::optional<double> MinimumHoleMm;
  std::optional<double> MinimumGapMm;
  int TrackCount = 0;
  bool RightToLeft = false;
  bool PreferredViewInverted = false;
  std::vector<PipeStopSet> PipeStopSets;
  std::vector<std::pair<std::string, std::string>> Properties;
  std::vector<ScaleTrack> Tracks;  // by number, each number once
};

// A hole of a book: from Timestamp for Length, in microseconds.
struct Hole {
  long long Timestamp = 0;
  long long Length = 0;
  int Track = 0;
};

enum class AnnotationKind { Tempo, Signature, Marker };

struct Annotation {
  AnnotationKind Kind = AnnotationKind::Marker;
  long long Timestamp = 0;
  long long BeatLength = 0;  // Tempo: microseconds a beat
  int Numerator = 0;         // Signature
  int Denominator = 0;
  std::string Name;  // Marker
};

struct Book {
  std::string Title;
  int Year = 2016;  // of the format's namespace: 2016, 2014 or 2012
  exchange::Scale Scale;
  std::vector<Hole> Holes;
  std::vector<Annotation> Annotations;
};

// What reading a file found wrong in it: each problem a clear line; unknown
// elements and keys passed over are only counted.
struct ReadReport {
  std::vector<std::string> Problems;
  int UnknownElements = 0;
};

// The track of that number; nullptr when the scale has none.
const ScaleTrack* FindTrack(const Scale& scale, int number);

}  // namespace exchange
