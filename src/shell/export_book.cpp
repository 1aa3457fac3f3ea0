// SPDX-License-Identifier: GPL-2.0-or-later
// --export-book and --export-scale: the organ's scale and a tune's holes as
// APrint's files, through the one save of a command's bytes.
#include "shell/export_book.h"

#include <algorithm>
#include <cstdio>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "exchange/book_file.h"
#include "exchange/gamme_file.h"
#include "files/file_names.h"
#include "files/save_bytes.h"
#include "midi/midi_export.h"
#include "organ/organ_commands.h"
#include "platform/command_failure.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "printing/book_in_force.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace shell {

namespace {

using platform::Fail;

// The sets APrint's register tracks belong to: the organ's registers, and
// its silent controls, which only mark the card.
constexpr const char* kRegisterSet = "REGISTERS";
constexpr const char* kSilentSet = "CONTROLS";

// The words of a command: --replace anywhere, the rest in order.
std::vector<std::string> WithoutReplace(const std::vector<std::string>& given, bool& replace) {
  std::vector<std::string> args;
  replace = false;
  for (const std::string& arg : given) {
    if (arg == "--replace")
      replace = true;
    else
      args.push_back(arg);
  }
  return args;
}

// The output checked as --export-midi checks its own: of its kind, and
// written over only with --replace. Empty, or why not.
std::string CheckOutput(std::string& out, const char* extension, const std::string& command,
                        const std::string& kind, bool replace, const std::string& again) {
  if (std::string why = files::CheckOutputPath(out, {extension}, command + " writes " + kind);
      !why.empty())
    return why;
  if (!replace && platform::OutputExists(out))
    return out + " is there already: name another file, or give --replace to write over it, as in " +
           again + " " + out + " --replace";
  return "";
}

bool Save(const std::string& out, const std::string& text, std::string& error) {
  return files::SaveBytes(out, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace

exchange::Scale OrganScale(const printing::BookGeometry& geometry, int tickMs, int columnTicks) {
  const config::OrganConfig& c = config::gConfig;
  const config::DerivedConfig& d = config::gDerived;
  const config::OrganProfile& profile = config::gProfile;
  exchange::Scale scale;
  scale.Name = platform::Utf8Of(c.ConfigName);
  scale.WidthMm = geometry.Width.Value;
  scale.FirstTrackMm = geometry.FirstTrack.Value;
  scale.TrackPitchMm = geometry.TrackPitch.Value;
  scale.HoleWidthMm = geometry.HoleWidth.Value;
  scale.SpeedMmPerS = geometry.Speed.Value > 0
                          ? geometry.Speed.Value
                          : printing::ColumnLengthOf(geometry, columnTicks) * 1000.0 /
                                (static_cast<double>(columnTicks) * tickMs);
  scale.MinimumHoleMm = geometry.MinHole.Value;
  scale.MinimumGapMm = geometry.MinGap.Value;
  scale.RightToLeft = geometry.Start == config::MusicStart::Right;
  scale.TrackCount = geometry.Tracks;
  exchange::PipeStopSet registers{kRegisterSet, {}}, silent{kSilentSet, {}};
  // The keys in packed order: key n (from 1) is the n-th used position, on
  // track KeyPositions[n - 1]; the first key placed on a track names it.
  int n = 0;
  for (int p = 0; p < config::kColumnPositions; ++p) {
    if (!(d.UsedPositionMask[p / 8] & (1 << (p % 8)))) continue;
    const int track = c.KeyPositions[n++];
    if (track < 1 || track > geometry.Tracks || exchange::FindTrack(scale, track - 1)) continue;
    exchange::ScaleTrack t;
    t.Number = track - 1;
    if (p < d.NoteSpan) {
      t.MidiNote = config::MidiNoteOfPosition(d.TopUsedNote + p, profile.Midi);
      if (t.MidiNote < 0 || t.MidiNote > 127) continue;
    } else {
      const int control = p - d.NoteSpan + 1;
      const config::ControlProfile& cp = profile.Controls[control - 1];
      if (cp.Role == config::ControlRole::Drum) {
        t.Kind = exchange::TrackKind::Drum;
        t.MidiNote = cp.Note;
      } else {
        exchange::PipeStopSet& set = cp.Role == config::ControlRole::Register ? registers : silent;
        t.Kind = exchange::TrackKind::RegisterStart;
        t.RegisterSet = set.Name;
        t.Register = platform::Utf8Of(config::ControlName(profile, control));
        set.Stops.push_back({t.Register, cp.Role == config::ControlRole::Register});
      }
    }
    scale.Tracks.push_back(t);
  }
  for (exchange::PipeStopSet* set : {&registers, &silent})
    if (!set->Stops.empty()) scale.PipeStopSets.push_back(*set);
  std::sort(scale.Tracks.begin(), scale.Tracks.end(),
            [](const exchange::ScaleTrack& a, const exchange::ScaleTrack& b) {
              return a.Number < b.Number;
            });
  return scale;
}

std::vector<exchange::Hole> BookHoles(const printing::BookMusic& music, int tracks, int tickMs) {
  std::vector<long long> start(static_cast<size_t>(music.Columns()) + 1, 0);
  for (int j = 0; j < music.Columns(); ++j)
    start[j + 1] = start[j] + 1000LL * tickMs * music.BarTicks[j / printing::kBookBarColumns];
  std::vector<exchange::Hole> holes;
  for (int t = 1; t <= tracks; ++t) {
    for (int j = 0; j < music.Columns();) {
      if (!music.On(j, t)) {
        ++j;
        continue;
      }
      int end = j;
      while (end < music.Columns() && music.On(end, t)) ++end;
      holes.push_back({start[j], start[end] - start[j], t - 1});
      j = end;
    }
  }
  std::stable_sort(holes.begin(), holes.end(), [](const exchange::Hole& a, const exchange::Hole& b) {
    return a.Timestamp < b.Timestamp;
  });
  return holes;
}

int ExportBookCommand(const std::vector<std::string>& given) {
  bool replace = false;
  const std::vector<std::string> args = WithoutReplace(given, replace);
  if (args.empty() || args.size() > 2)
    return Fail(2, "usage: tunewerk --export-book TUNE [OUT.book] [--replace]");
  std::string base;
  if (std::string why = organ::TuneName(args[0], base); !why.empty()) return Fail(2, why);
  std::string out = args.size() == 2 ? args[1] : files::TypedBaseName(base) + ".book";
  if (std::string why = CheckOutput(out, "book", "--export-book", "an APrint book", replace,
                                    "tunewerk --export-book " + args[0]);
      !why.empty())
    return Fail(2, why);
  if (std::string why = organ::LoadOrgan(); !why.empty()) return Fail(1, why);
  const std::string musicFile = files::TypedBaseName(base) + ".exp";
  const int bars = organ::LoadMusicFile(musicFile);
  if (bars < 0) return 1;
  if (bars == 0) return Fail(1, musicFile + " holds no bars: no book written");

  const int tickMs = platform::GetOptions().organTickMs;
  const printing::BookGeometry geometry = printing::BookGeometryInForce();
  const printing::BookMusic music = printing::StoredMusic(1, bars);
  exchange::Book book;
  book.Title = platform::Utf8Of(tune::gTuneHeader.Title);
  book.Scale = OrganScale(geometry, tickMs, music.BarTicks.front());
  book.Holes = BookHoles(music, geometry.Tracks, tickMs);
  // A bar is one bar of its beats; a tempo where a bar's clock ticks change.
  static constexpr int kBeats[] = {4, 3, 2, 4};
  const int beats = kBeats[tune::gTuneHeader.BarDivisions & 3];
  long long at = 0;
  for (int bar = 0; bar < bars; ++bar) {
    const int ticks = music.BarTicks[bar];
    if (bar == 0 || ticks != music.BarTicks[bar - 1]) {
      exchange::Annotation tempo;
      tempo.Kind = exchange::AnnotationKind::Tempo;
      tempo.Timestamp = at;
      tempo.BeatLength = 1000LL * tickMs * ticks * printing::kBookBarColumns / beats;
      book.Annotations.push_back(tempo);
    }
    if (bar == 0) {
      exchange::Annotation signature;
      signature.Kind = exchange::AnnotationKind::Signature;
      signature.Numerator = beats;
      signature.Denominator = 4;
      book.Annotations.push_back(signature);
    }
    at += 1000LL * tickMs * ticks * printing::kBookBarColumns;
  }
  if (std::string error; !Save(out, exchange::WriteBook(book), error)) return Fail(1, error);
  std::printf("%s: %d bars, %zu holes on %d tracks, %s at %d ms a clock tick\n", out.c_str(), bars,
              book.Holes.size(), geometry.Tracks, midi::PlayTimeText(at).c_str(), tickMs);
  return 0;
}

int ExportScaleCommand(const std::vector<std::string>& given) {
  bool replace = false;
  const std::vector<std::string> args = WithoutReplace(given, replace);
  if (args.size() > 1) return Fail(2, "usage: tunewerk --export-scale [OUT.gamme] [--replace]");
  std::string out = args.empty() ? std::string("TUNEWERK.gamme") : args[0];
  if (std::string why = CheckOutput(out, "gamme", "--export-scale", "an APrint scale", replace,
                                    "tunewerk --export-scale");
      !why.empty())
    return Fail(2, why);
  if (std::string why = organ::LoadOrgan(); !why.empty()) return Fail(1, why);
  const printing::BookGeometry geometry = printing::BookGeometryInForce();
  const exchange::Scale scale =
      OrganScale(geometry, platform::GetOptions().organTickMs, tune::kDefaultClockTicks);
  if (std::string error; !Save(out, exchange::WriteGamme(scale), error)) return Fail(1, error);
  std::printf("%s: %d tracks (%zu with a key), %s\n", out.c_str(), scale.TrackCount,
              scale.Tracks.size(), scale.Name.c_str());
  return 0;
}

}  // namespace shell
