// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of a song into music columns.
#include "midi/convert_song.h"

#include <algorithm>

namespace midi {

namespace {

using config::kColumnPositions;

void WriteColumns(Conversion& c, const uint8_t* column, int64_t count) {
  for (int64_t i = 0; i < count; ++i) c.Out->insert(c.Out->end(), column, column + c.ColumnBytes);
}

void WriteBlankColumns(Conversion& c, int64_t count) {
  const std::array<uint8_t, kMaxColumnBytes> blank{};
  WriteColumns(c, blank.data(), count);
}

bool HasBit(const uint8_t* column, int position) {
  return (column[position / 8] >> (position % 8)) & 1;
}

// The written music columns of a position from the last one back: how many
// lie clear at the end (up to most), and how many of its hole lie before
// those (up to most + 1).
void TrailingRun(const Conversion& c, int position, int64_t most, int64_t& clear, int64_t& hole) {
  const int64_t first = c.MusicStart;
  int64_t i = c.MusicStart + c.ColumnsTotal - 1;
  auto set = [&](int64_t column) {
    return HasBit(c.Out->data() + column * c.ColumnBytes, position);
  };
  clear = hole = 0;
  for (; i >= first && clear < most && !set(i); --i) ++clear;
  if (clear >= most) return;
  for (; i >= first && hole <= most && set(i); --i) ++hole;
}

// A new stroke of a position: with --restrike the hole before it ends early
// enough to leave the gap (its first column always kept); without, a stroke
// that joins the hole before is counted as merged. Once a tick and position.
void NewStroke(Conversion& c, int position) {
  // A position beyond the file's column bytes is never written.
  if (c.ColumnsTotal == 0 || position / 8 >= static_cast<int>(c.ColumnBytes)) return;
  const int64_t gap = c.Restrike ? std::max(1, c.RestrikeGap) : 1;
  int64_t clear = 0, hole = 0;
  TrailingRun(c, position, gap, clear, hole);
  if (clear >= gap || hole == 0) return;
  int64_t& seen = c.RepeatTick[position];
  if (seen == c.TicksTotal + 1) return;
  seen = c.TicksTotal + 1;
  const int64_t cut = c.Restrike ? std::min(gap - clear, hole - 1) : 0;
  const uint8_t mask = static_cast<uint8_t>(~(1u << (position % 8)));
  const int64_t end = c.MusicStart + c.ColumnsTotal - clear;  // one past the hole
  for (int64_t i = end - cut; i < end; ++i) (*c.Out)[i * c.ColumnBytes + position / 8] &= mask;
  if (clear > 0) return;  // apart already; only the gap was widened
  if (cut > 0)
    ++c.Counts.Restruck;
  else
    ++c.Counts.Merged;
}

}  // namespace

void NoteEvent(Conversion& c, uint8_t note, uint8_t velocity, uint8_t channel) {
  ++c.NoteEvents;
  const bool drum = channel == kDrumChannel;
  if (velocity > 0) ++c.Counts.Notes;
  const bool placed = channel == kPlaceChannel;
  const int entry = NoteMapEntryOf(note);
  int n = placed ? note : entry == 0 ? 0 : c.Settings->NoteMap[entry - 1];
  if (c.Folds != nullptr && !drum && !placed && note < c.Folds->size() && (*c.Folds)[note] != 0) {
    n = (*c.Folds)[note];
    if (velocity > 0) ++c.Counts.Folded;
  }
  // 0 leaves the note out, and above 120 a value names no column position.
  if (n == 0 || n > kColumnPositions) {
    if (velocity > 0) ++c.Counts.OutsideMap;
    return;
  }
  c.Converted = true;
  const int position = n - 1;
  const uint8_t bit = static_cast<uint8_t>(1u << (position % 8));
  if (velocity > 0) {
    if (drum && position < c.NoteSpan) ++c.Counts.DrumsOnNotes;
    NewStroke(c, position);
    c.Column[position / 8] |= bit;
  } else {
    c.Column[position / 8] &= static_cast<uint8_t>(~bit);
  }
}

void AdvanceTime(Conversion& c, uint64_t ticks) {
  if (c.TooLong) return;
  // The totals are converted, not the single steps, so that rounding to the
  // nearest column never adds up over a tune.
  const int64_t limitTicks = c.ColumnLimit * c.TicksPerBar / c.Spreader + c.TicksPerBar;
  if (ticks > static_cast<uint64_t>(limitTicks)) {
    c.TooLong = true;
    return;
  }
  c.TicksTotal += static_cast<int64_t>(ticks);
  const int64_t columns = (c.TicksTotal * c.Spreader + c.HalfBar) / c.TicksPerBar;
  if (columns > c.ColumnLimit) {
    c.TooLong = true;
    return;
  }
  WriteColumns(c, c.Column.data(), columns - c.ColumnsTotal);
  c.ColumnsTotal = columns;
}

bool ReadEvents(const MidiSong& song, Conversion& c) {
  uint64_t previous = 0;  // the clock starts at tick 0
  for (const MidiNote& note : song.Notes) {
    AdvanceTime(c, note.Tick - previous);
    if (c.TooLong) break;
    previous = note.Tick;
    NoteEvent(c, note.Note, note.Velocity, note.Channel);
  }
  return c.Converted;
}

int64_t TicksPerBarOf(const MidiSong& song) {
  uint8_t numerator = 0;
  uint32_t denominator = 0;
  FindTimeSignature(song, numerator, denominator);
  return denominator == 0 ? 0 : 4 * int64_t{ReadHeader(song)} * numerator / denominator;
}

bool BarCanBeConverted(const MidiSong& song, std::string& cause, size_t& offset) {
  if (TicksPerBarOf(song) > 0) return true;
  cause = "bar of 0 ticks or less";
  offset = song.HasTimeSignature ? song.TimeSignatureOffset : 12;
  return false;
}

int64_t SummaryBars(int64_t columnsTotal) {
  return (columnsTotal + columnsTotal % kColumnsPerBar) / kColumnsPerBar;
}

void SetHeaderForSong(const MidiSong& song, tune::TuneHeader& header) {
  header.Title = "No Name";
  header.ConfigName.clear();
  header.ClockTicks.fill(tune::kDefaultClockTicks);
  header.KeyIndex = FindKeySignature(song).KeyIndex;
  switch (song.Numerator) {
    case 3:
    case 6:
      header.BarDivisions = 1;
      break;
    case 2:
      header.BarDivisions = 2;
      break;
    case 4:
      header.BarDivisions = 3;
      break;
    default:
      // Other measures keep the tune's bar divisions, as long as they are one.
      if (header.BarDivisions < 1 || header.BarDivisions > 3) header.BarDivisions = 1;
      break;
  }
}

bool ConvertSong(const MidiSong& song, const ConversionSetup& setup, ConversionResult& result) {
  result = ConversionResult{};
  const int64_t ticksPerBar = TicksPerBarOf(song);
  result.TicksPerBar = ticksPerBar;
  if (!BarCanBeConverted(song, result.Cause, result.Offset)) return false;
  const uint8_t settingsBytes = setup.Settings->MidiColumnBytes;
  if (settingsBytes == 0) {
    result.Cause = "0 column bytes in settings";
    return false;
  }
  Conversion c;
  c.Settings = setup.Settings;
  c.Spreader = std::max(1, setup.Spreader);
  c.TicksPerBar = ticksPerBar;
  c.HalfBar = ticksPerBar / 2;
  c.ColumnBytes = std::min<size_t>(settingsBytes, kMaxColumnBytes);
  const int leader = std::max(0, setup.Leader);
  c.ColumnLimit = std::max<int64_t>(0, setup.MaxBars * kColumnsPerBar - kColumnsPerBar - leader);
  c.Out = &result.Columns;
  c.MusicStart = leader;
  c.Restrike = setup.Restrike;
  c.RestrikeGap = setup.RestrikeGap;
  c.Folds = setup.Folds;
  c.NoteSpan = setup.NoteSpan;

  WriteBlankColumns(c, leader);
  ReadEvents(song, c);
  result.TicksTotal = c.TicksTotal;
  result.ColumnsTotal = c.ColumnsTotal;
  result.NoteEvents = c.NoteEvents;
  result.Counts = c.Counts;
  result.ColumnBytes = c.ColumnBytes;
  result.Converted = c.Converted;
  if (c.TooLong) {
    result.Cause = "music over " + std::to_string(setup.MaxBars) + " bars";
    result.Columns.clear();
    return false;
  }
  if (!c.Converted) {
    result.Columns.clear();
    return false;
  }
  WriteBlankColumns(c, kColumnsPerBar - (leader + c.ColumnsTotal) % kColumnsPerBar);
  return true;
}

}  // namespace midi
