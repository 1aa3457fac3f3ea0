// SPDX-License-Identifier: GPL-2.0-or-later
// What an APrint scale (.gamme) holds: its tracks by kind, the book's
// figures, its register sets; and the lines that a book's scale shares.
#include <algorithm>
#include <string>

#include "exchange/exchange_names.h"
#include "exchange/gamme_file.h"
#include "printing/book_geometry.h"
#include "shell/file_info.h"

namespace shell {

namespace {

std::string Mm(const std::optional<double>& mm) {
  return mm ? printing::Millimetres(*mm) + " mm" : std::string("not given");
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> ScaleLines(const exchange::Scale& scale) {
  std::vector<std::string> lines;
  size_t notes = 0, drums = 0, starts = 0, resets = 0;
  int low = 128, high = -1;
  std::string drumNames;
  for (const exchange::ScaleTrack& t : scale.Tracks) {
    switch (t.Kind) {
      case exchange::TrackKind::Note:
        ++notes;
        low = std::min(low, t.MidiNote);
        high = std::max(high, t.MidiNote);
        break;
      case exchange::TrackKind::Drum: {
        ++drums;
        const std::string name = exchange::DrumNameOf(t.MidiNote);
        drumNames += (drumNames.empty() ? "" : ", ") + std::to_string(t.MidiNote) +
                     (name.empty() ? "" : " " + name);
        break;
      }
      case exchange::TrackKind::RegisterStart: ++starts; break;
      case exchange::TrackKind::RegisterReset: ++resets; break;
    }
  }
  lines.push_back("Scale: \"" + scale.Name + "\", " +
                  Count(static_cast<size_t>(scale.TrackCount), "track", "tracks") + " (" +
                  std::to_string(scale.Tracks.size()) + " defined)");
  std::string kinds = "Tracks: " + Count(notes, "note", "notes");
  if (notes > 0)
    kinds += " from " + NoteNameOf(low) + " (" + std::to_string(low) + ") to " + NoteNameOf(high) +
             " (" + std::to_string(high) + ")";
  kinds += ", " + Count(drums, "drum", "drums") + ", " +
           Count(starts, "register start", "register starts") + ", " +
           Count(resets, "register reset", "register resets");
  lines.push_back(kinds);
  if (drums > 0) lines.push_back("Drums: " + drumNames);
  std::string book = "Book: " + Mm(scale.WidthMm) + " wide, first track at " +
                     Mm(scale.FirstTrackMm) + ", tracks " + Mm(scale.TrackPitchMm) +
                     " apart, holes " + Mm(scale.HoleWidthMm) + " wide, speed " +
                     (scale.SpeedMmPerS ? printing::Millimetres(*scale.SpeedMmPerS) + " mm/s"
                                        : std::string("not given"));
  if (scale.RightToLeft) book += ", moving right to left";
  lines.push_back(book);
  if (scale.MinimumHoleMm || scale.MinimumGapMm)
    lines.push_back("Least hole " + Mm(scale.MinimumHoleMm) + ", least gap " +
                    Mm(scale.MinimumGapMm));
  if (!scale.PipeStopSets.empty()) {
    std::string sets = "Register sets:";
    for (const exchange::PipeStopSet& s : scale.PipeStopSets)
      sets += " " + s.Name + " (" + Count(s.Stops.size(), "stop", "stops") + ")";
    lines.push_back(sets);
  }
  return lines;
}

void AddReadReport(const exchange::ReadReport& report, const std::string& unknown, FileInfo& info) {
  if (report.UnknownElements > 0)
    info.Lines.push_back(unknown + ": " + std::to_string(report.UnknownElements) + " passed over");
  for (const std::string& problem : report.Problems) info.Problems.push_back("damaged: " + problem);
}

FileInfo DescribeScale(std::string_view text) {
  FileInfo info;
  info.Kind = "APrint scale";
  exchange::ReadReport report;
  const exchange::Scale scale = exchange::ReadGamme(text, report);
  info.Lines = ScaleLines(scale);
  AddReadReport(report, "Unknown keys", info);
  return info;
}

}  // namespace shell
