// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI conversion on the text screen.
#include "midi/convert_midi.h"

#include <algorithm>
#include <vector>

#include "config/derived.h"
#include "files/file_names.h"
#include "midi/import_name.h"
#include "midi/midi_file.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "midi/note_map_screen.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "screen/fields.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/tune_header.h"

namespace midi {

int16_t gSpreader = kDefaultSpreader;
uint8_t gLeader = 0;

void ResetConversionValues() {
  gSpreader = kDefaultSpreader;
  gLeader = 0;
  gRestrike = false;
  ResetImportName();
}

std::string MeasureText(uint8_t numerator, uint32_t denominator) {
  std::string lower = std::to_string(denominator);
  if (lower.size() < 2) lower.insert(0, 2 - lower.size(), ' ');
  return "Measure is " + screen::NumberText(numerator) + " /" + lower;
}

std::string FailureText(const std::string& cause, size_t offset) {
  if (offset == kNoOffset) return cause;
  return cause + " at byte " + std::to_string(offset);
}

std::string ColumnBytesWarning(size_t columnBytes, int organColumnBytes) {
  if (static_cast<int>(columnBytes) == organColumnBytes) return "";
  return "Column bytes " + std::to_string(columnBytes) + " but organ has " +
         std::to_string(organColumnBytes);
}

std::vector<std::string> CountLines(const ConversionCounts& counts, bool restrike, bool fold) {
  std::vector<std::string> lines = {
      "Notes outside the note map " + std::to_string(counts.OutsideMap),
      "Drum notes onto organ notes " + std::to_string(counts.DrumsOnNotes),
      "Repeated notes merged " + std::to_string(counts.Merged),
  };
  if (restrike) lines.push_back("Repeated notes restruck " + std::to_string(counts.Restruck));
  if (fold) lines.push_back("Notes folded by octaves " + std::to_string(counts.Folded));
  return lines;
}

namespace {

constexpr uint8_t kBoxColour = 7;
constexpr uint8_t kPromptColour = 2;
constexpr uint8_t kFieldPromptColour = 3;
constexpr uint8_t kAlertColour = 12;
constexpr uint8_t kNormalColour = 7;

// The text screen's own output at a place, in its normal colour.
void WriteNormal(const std::string& text, int column, int row) {
  platform::BiosSetCursor(column, row);
  platform::BiosWriteString(text, column, row, kNormalColour);
}

void AskNameSpreaderLeader() {
  screen::DrawBox(11, 1, 60, 4, kBoxColour);
  screen::WriteAt("Type Midi file name (no extension)", 13, 2, kPromptColour);
  EditImportName(30, 3);
  screen::DrawBox(6, 5, 66, 10, kBoxColour);
  screen::WriteAt("Amend Spreader if you wish. Then Enter.", 11, 6, kFieldPromptColour);
  screen::EditNumber(gSpreader, 30, 7, 0, 1, kMaxSpreader);
  screen::WriteAt("Amend Leader if you wish. Then Enter", 11, 8, kFieldPromptColour);
  screen::EditByte(gLeader, 30, 9, 0, 0, kMaxLeader);
}

// The failure box; with a cause, the cause and the byte of the file it lies at.
void ShowFailure(const std::string& cause, size_t offset) {
  if (cause.empty()) {
    screen::DrawBox(10, 16, 59, 18, kBoxColour);
    screen::WriteAt("Failed to convert. Press a key", 13, 17, kAlertColour);
  } else {
    screen::DrawBox(10, 16, 59, 19, kBoxColour);
    screen::WriteAt("Failed to convert: " + cause, 13, 17, kAlertColour);
    const std::string where =
        offset == kNoOffset ? "" : "at byte " + std::to_string(offset) + " of the file. ";
    screen::WriteAt(where + "Press a key", 13, 18, kAlertColour);
  }
  screen::ReadKey();
}

void ShowFound(const MidiSong& song) {
  uint8_t numerator = 0;
  uint32_t denominator = 0;
  FindTimeSignature(song, numerator, denominator);
  screen::DrawBox(20, 11, 48, 14, kBoxColour);
  screen::WriteAt("Midi File KeySig is " + FindKeySignature(song).KeyName, 23, 12, kPromptColour);
  screen::WriteAt(MeasureText(numerator, denominator), 23, 13, kPromptColour);
  screen::WriteAt("Converting please wait", 23, 14, kAlertColour);
}

void ShowSummary(const ConversionResult& result) {
  const std::string warning = ColumnBytesWarning(result.ColumnBytes, config::gDerived.ColumnBytes);
  // The box widens for a warning that would reach its right border.
  constexpr int kWarningColumn = 20;
  const int right = std::max<int>(51, kWarningColumn + static_cast<int>(warning.size()) + 1);
  screen::DrawBox(18, 16, right, warning.empty() ? 21 : 22, kBoxColour);
  WriteNormal("MidiTicksTotal " + std::to_string(result.TicksTotal), 23, 17);
  WriteNormal("Tunewerk ColsTotal " + std::to_string(result.ColumnsTotal), 23, 18);
  WriteNormal("Tunewerk Bars  " + std::to_string(SummaryBars(result.ColumnsTotal)), 23, 19);
  screen::WriteAt("Done, press a key", 23, 20, kAlertColour);
  if (!warning.empty()) screen::WriteAt(warning, kWarningColumn, 21, kAlertColour);
  screen::ReadKey();
}

// Steps from the file name to the summary; returns when the conversion ends,
// however it ends.
void Convert(GapColumns gap) {
  const std::string name = files::TypedBaseName(gImportName);
  std::vector<uint8_t> bytes;
  OpenMidiFile(name, bytes);
  if (screen::CheckIo() != 0) return;
  MidiSong song;
  MidiReadError error;
  if (!ReadMidi(bytes.data(), bytes.size(), song, error)) {
    ShowFailure(error.Cause, error.Offset);
    return;
  }
  // The new file goes beside any old one of its name and replaces it only
  // when the conversion has succeeded and every byte is written.
  platform::DosFile music;
  platform::Create(music, name + ".exp");
  if (screen::CheckIo() != 0) return;
  ShowFound(song);
  SetHeaderForSong(song, tune::gTuneHeader);
  ConversionResult result;
  ConversionSetup setup{&gMidiSettings, gSpreader, gLeader, kMaxConvertedBars};
  setup.Restrike = gRestrike;
  // A converted tune holds every bar for the same clock ticks.
  if (gRestrike && gap) setup.RestrikeGap = gap(tune::kDefaultClockTicks);
  if (!ConvertSong(song, setup, result)) {
    ShowFailure(result.Cause, result.Offset);
    return;
  }
  const auto header = tune::EncodeTuneHeader(tune::gTuneHeader);
  platform::WriteBytes(music, header.data(), header.size());
  platform::WriteBytes(music, result.Columns.data(), result.Columns.size());
  platform::Close(music);
  if (screen::CheckIo() != 0) return;
  ShowSummary(result);
  screen::ClearTextScreen();
  RegisterMusicFile();
}

}  // namespace

void ConvertMidi(GapColumns gap) {
  const bool fromGraphics =
      platform::GraphicsStarted() && platform::BiosVideoMode() != platform::kTextMode;
  const uint8_t graphMode = platform::GetGraphMode();
  if (fromGraphics) platform::RestoreCrtMode();
  screen::ClearTextScreen();
  LoadMidiSettings();
  EditNoteMap();
  AskNameSpreaderLeader();
  Convert(gap);
  screen::ClearTextScreen();
  if (fromGraphics) platform::SetGraphMode(graphMode);
}

}  // namespace midi
