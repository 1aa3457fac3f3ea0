// SPDX-License-Identifier: GPL-2.0-or-later
// What an APrint book (.book) holds: its title, its scale, its holes with
// the time and the length of card they take, and its damage.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "exchange/book_file.h"
#include "midi/midi_export.h"
#include "printing/book_geometry.h"
#include "shell/file_info.h"

namespace shell {

FileInfo DescribeBook(const std::vector<uint8_t>& bytes) {
  FileInfo info;
  info.Kind = "APrint book";
  exchange::Book book;
  exchange::ReadReport report;
  std::string error;
  if (!exchange::ReadBookFile(bytes, book, report, error)) {
    info.Problems.push_back("cannot be read: " + error);
    return info;
  }
  info.Lines.push_back("Title: \"" + book.Title + "\"");
  info.Lines.push_back("Format: the virtual book of " + std::to_string(book.Year));
  for (const std::string& line : ScaleLines(book.Scale)) info.Lines.push_back(line);
  std::set<int> tracks;
  long long end = 0;
  for (const exchange::Hole& h : book.Holes) {
    tracks.insert(h.Track);
    end = std::max(end, h.Timestamp + h.Length);
  }
  info.Lines.push_back("Holes: " + std::to_string(book.Holes.size()) + " on " +
                       std::to_string(tracks.size()) +
                       (tracks.size() == 1 ? " track" : " tracks"));
  std::string length = "Length: " + midi::PlayTimeText(end);
  if (book.Scale.SpeedMmPerS) {
    char mm[64];
    std::snprintf(mm, sizeof mm, "%.1f", static_cast<double>(end) / 1e6 * *book.Scale.SpeedMmPerS);
    length += std::string(", ") + mm + " mm of card at " +
              printing::Millimetres(*book.Scale.SpeedMmPerS) + " mm/s";
  }
  info.Lines.push_back(length);
  size_t markers = 0;
  for (const exchange::Annotation& a : book.Annotations) {
    if (a.Kind == exchange::AnnotationKind::Tempo) {
      char bpm[32];
      std::snprintf(bpm, sizeof bpm, "%.4g", 60e6 / static_cast<double>(a.BeatLength));
      info.Lines.push_back("Tempo: " + std::string(bpm) + " beats a minute (" +
                           std::to_string(a.BeatLength) + " µs a beat) from " +
                           midi::PlayTimeText(a.Timestamp));
    } else if (a.Kind == exchange::AnnotationKind::Signature) {
      info.Lines.push_back("Signature: " + std::to_string(a.Numerator) + "/" +
                           std::to_string(a.Denominator) + " from " +
                           midi::PlayTimeText(a.Timestamp));
    } else {
      ++markers;
    }
  }
  if (markers > 0) info.Lines.push_back("Markers: " + std::to_string(markers));
  AddReadReport(report, "Unknown elements", info);
  return info;
}

}  // namespace shell
