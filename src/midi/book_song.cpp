// SPDX-License-Identifier: GPL-2.0-or-later
// A book's holes as the note events of a song.
#include "midi/book_song.h"

#include <algorithm>
#include <cctype>

#include "exchange/exchange_names.h"
#include "platform/cp437.h"

namespace midi {

namespace {

using exchange::TrackKind;

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The role of the organ's control that a book's control track asks for.
config::ControlRole RoleOf(const exchange::Scale& scale, const exchange::ScaleTrack& t) {
  if (t.Kind == TrackKind::Drum) return config::ControlRole::Drum;
  if (t.Kind == TrackKind::RegisterReset) return config::ControlRole::Silent;
  for (const exchange::PipeStopSet& set : scale.PipeStopSets)
    if (set.Name == t.RegisterSet)
      for (const exchange::PipeStop& stop : set.Stops)
        if (stop.Name == t.Register && !stop.RegisterControlled) return config::ControlRole::Silent;
  return config::ControlRole::Register;
}

// The name a control of the organ would have for the track, in the PC
// character set, lower case: a register's pipe stop, a reset's own name.
std::string NameOf(const exchange::ScaleTrack& t) {
  const std::string name = t.Kind == TrackKind::RegisterReset
                               ? (t.ResetAll ? std::string("Reset all") : "Reset " + t.RegisterSet)
                               : t.Register;
  return Lower(platform::PcTextOf(name));
}

std::string TrackText(const exchange::ScaleTrack& t) {
  switch (t.Kind) {
    case TrackKind::Drum: {
      const std::string name = exchange::DrumNameOf(t.MidiNote);
      return "drum " + (name.empty() ? std::to_string(t.MidiNote) : name);
    }
    case TrackKind::RegisterStart:
      return "register " + t.RegisterSet + ":" + t.Register;
    case TrackKind::RegisterReset:
      return t.ResetAll ? std::string("reset of all registers") : "reset of " + t.RegisterSet;
    case TrackKind::Note:
      break;
  }
  return "note";
}

const char* RoleText(config::ControlRole role) {
  switch (role) {
    case config::ControlRole::Drum: return "drum";
    case config::ControlRole::Register: return "register";
    case config::ControlRole::Silent: break;
  }
  return "silent";
}

struct Event {
  uint64_t Tick;
  bool On;
  size_t Order;  // the hole's place in the book, for a stable order
  uint8_t Note;
  uint8_t Channel;
};

// The book's tempo changes as microseconds a quarter from a time on, in
// time order, the first from time 0.
struct TempoPoint {
  long long Micros;
  long long BeatMicros;
};

std::vector<TempoPoint> TempoPoints(const exchange::Book& book) {
  std::vector<TempoPoint> points;
  for (const exchange::Annotation& a : book.Annotations)
    if (a.Kind == exchange::AnnotationKind::Tempo) points.push_back({a.Timestamp, a.BeatLength});
  std::stable_sort(points.begin(), points.end(),
                   [](const TempoPoint& a, const TempoPoint& b) { return a.Micros < b.Micros; });
  if (points.empty()) points.push_back({0, kBookDefaultQuarterMicros});
  points.front().Micros = 0;  // the first tempo holds from the start
  return points;
}

}  // namespace

ControlPlaces PlaceControls(const exchange::Book& book, const config::OrganProfile& profile,
                            const config::DerivedConfig& organ) {
  ControlPlaces places;
  const exchange::Scale& scale = book.Scale;
  places.PlaceOfTrack.assign(static_cast<size_t>(std::max(0, scale.TrackCount)), 0);
  // The organ's controls: number (from 1) and column place.
  struct Control {
    int Number, Place;
    bool Taken = false;
  };
  std::vector<Control> controls;
  for (int p = organ.NoteSpan; p < config::kColumnPositions; ++p)
    if (organ.UsedPositionMask[p / 8] & (1 << (p % 8)))
      controls.push_back({p - organ.NoteSpan + 1, p});
  auto profileOf = [&](const Control& c) -> const config::ControlProfile& {
    return profile.Controls[static_cast<size_t>(std::min(c.Number, config::kProfileControls) - 1)];
  };
  auto matches = [&](const exchange::ScaleTrack& t, const Control& c, bool byName) {
    const config::ControlProfile& cp = profileOf(c);
    if (c.Taken || c.Number > config::kProfileControls || cp.Role != RoleOf(scale, t)) return false;
    if (!byName) return true;
    if (t.Kind == TrackKind::Drum) return cp.Note == t.MidiNote;
    return !cp.Name.empty() && Lower(cp.Name) == NameOf(t);
  };
  std::vector<const exchange::ScaleTrack*> left;
  for (const bool byName : {true, false}) {
    for (const exchange::ScaleTrack& t : scale.Tracks) {
      if (t.Kind == TrackKind::Note || t.Number >= scale.TrackCount ||
          places.PlaceOfTrack[t.Number] != 0)
        continue;
      const auto found = std::find_if(controls.begin(), controls.end(),
                                      [&](const Control& c) { return matches(t, c, byName); });
      if (found == controls.end()) continue;
      found->Taken = true;
      places.PlaceOfTrack[t.Number] = found->Place + 1;
    }
  }
  for (const exchange::ScaleTrack& t : scale.Tracks) {
    if (t.Kind == TrackKind::Note || t.Number >= scale.TrackCount ||
        places.PlaceOfTrack[t.Number] != 0)
      continue;
    const long long holes = std::count_if(book.Holes.begin(), book.Holes.end(),
                                          [&](const exchange::Hole& h) { return h.Track == t.Number; });
    places.Unplaced.push_back("Track " + std::to_string(t.Number) + " (" + TrackText(t) +
                              "): no " + RoleText(RoleOf(scale, t)) +
                              " control of this organ is left for it; " +
                              std::to_string(holes) + (holes == 1 ? " hole" : " holes") +
                              " left out");
  }
  return places;
}

MidiSong SongOfBook(const exchange::Book& book, const std::vector<int>& placeOfTrack) {
  MidiSong song;
  song.Format = 0;
  song.Tracks = song.DeclaredTracks = 1;
  song.TicksPerQuarter = kBookTicksPerQuarter;
  const exchange::Annotation* signature = nullptr;
  for (const exchange::Annotation& a : book.Annotations)
    if (a.Kind == exchange::AnnotationKind::Signature &&
        (signature == nullptr || a.Timestamp < signature->Timestamp))
      signature = &a;
  if (signature != nullptr) {
    // A denominator that is no power of two is taken as the power below it.
    int power = 0;
    while ((2 << power) <= signature->Denominator) ++power;
    song.HasTimeSignature = true;
    song.Numerator = static_cast<uint8_t>(signature->Numerator);
    song.DenominatorPower = static_cast<uint8_t>(power);
  }

  const std::vector<TempoPoint> points = TempoPoints(book);
  std::vector<uint64_t> startTick(points.size(), 0);
  auto ticksOver = [](long long micros, long long beat) {
    return static_cast<uint64_t>((micros * kBookTicksPerQuarter + beat / 2) / beat);
  };
  for (size_t i = 1; i < points.size(); ++i)
    startTick[i] =
        startTick[i - 1] + ticksOver(points[i].Micros - points[i - 1].Micros, points[i - 1].BeatMicros);
  for (size_t i = 0; i < points.size(); ++i)
    song.Tempos.push_back({startTick[i], static_cast<uint32_t>(points[i].BeatMicros)});
  auto tickOf = [&](long long micros) {
    size_t i = points.size() - 1;
    while (i > 0 && points[i].Micros > micros) --i;
    return startTick[i] + ticksOver(micros - points[i].Micros, points[i].BeatMicros);
  };

  std::vector<Event> events;
  for (size_t k = 0; k < book.Holes.size(); ++k) {
    const exchange::Hole& h = book.Holes[k];
    const exchange::ScaleTrack* t = exchange::FindTrack(book.Scale, h.Track);
    if (t == nullptr) continue;
    uint8_t note = 0, channel = 0;
    if (t->Kind == TrackKind::Note) {
      if (t->MidiNote < 0 || t->MidiNote > 127) continue;
      note = static_cast<uint8_t>(t->MidiNote);
    } else {
      const size_t n = static_cast<size_t>(h.Track);
      if (n >= placeOfTrack.size() || placeOfTrack[n] == 0) continue;
      note = static_cast<uint8_t>(placeOfTrack[n]);
      channel = kPlaceChannel;
    }
    const uint64_t on = tickOf(h.Timestamp), off = tickOf(h.Timestamp + h.Length);
    if (off == on) continue;  // shorter than a tick: no column would show it
    events.push_back({on, true, k, note, channel});
    events.push_back({off, false, k, note, channel});
  }
  // In time; at one tick the holes that end before those that start, so that
  // a hole that follows another on its track strikes anew.
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.Tick != b.Tick) return a.Tick < b.Tick;
    if (a.On != b.On) return !a.On;
    return a.Order < b.Order;
  });
  for (const Event& e : events)
    song.Notes.push_back({e.Tick, e.Note, static_cast<uint8_t>(e.On ? 64 : 0), e.Channel});
  song.EndTick = events.empty() ? 0 : events.back().Tick;
  return song;
}

int SetClockTicksForSong(const MidiSong& song, int spreader, int leader, int tickMs, int bars,
                         tune::TuneHeader& header) {
  const int64_t ticksPerBar = 4 * int64_t{song.TicksPerQuarter} * song.Numerator >>
                              song.DenominatorPower;
  int held = 0;
  for (int bar = 0; bar < tune::kClockTicksEntries; ++bar) {
    // The song tick at the bar's first column, and the tempo there.
    const int64_t column = std::max<int64_t>(0, int64_t{bar} * 48 - leader);
    const uint64_t tick = static_cast<uint64_t>(column * ticksPerBar / std::max(1, spreader));
    uint32_t quarter = song.Tempos.empty() ? kBookDefaultQuarterMicros : song.Tempos.front().MicrosPerQuarter;
    for (const MidiTempo& t : song.Tempos)
      if (t.Tick <= tick) quarter = t.MicrosPerQuarter;
    // A column's microseconds, in clock ticks to the nearest.
    const double micros = static_cast<double>(quarter) * static_cast<double>(ticksPerBar) /
                          song.TicksPerQuarter / std::max(1, spreader);
    const long long ticks = static_cast<long long>(micros / (1000.0 * tickMs) + 0.5);
    const long long kept = std::clamp<long long>(ticks, 1, tune::kMaxClockTicks);
    if (kept != ticks && bar < bars) ++held;
    header.ClockTicks[static_cast<size_t>(bar)] = static_cast<uint8_t>(kept);
  }
  return held;
}

}  // namespace midi
