// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a tune: the music file picked or a new one named and set up, the
// editor, and the saves afterwards.
#include "editor/open_tune.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editing_screen.h"
#include "editor/editor_loop.h"
#include "editor/number_answer.h"
#include "files/file_list.h"
#include "files/file_names.h"
#include "files/picker.h"
#include "organ/compressed_file.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "screen/fields.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/header_repair.h"
#include "tune/key_names.h"
#include "tune/music_file.h"
#include "tune/tune_header.h"

namespace editor {

using namespace tune;

ClockTicksRange gClockTicksRange;

void ResetClockTicksRange() {
  gClockTicksRange = ClockTicksRange{};
}

namespace {

constexpr int16_t kClockTicksHelp = 18;
constexpr int16_t kClockTicksMax = tune::kMaxClockTicks;
constexpr uint8_t kLeftKey = 75;   // the Left arrow's scan code, or the letter K
constexpr uint8_t kRightKey = 77;  // the Right arrow's scan code, or the letter M

// One key of a dialog that answers with letters; a key without a character is
// taken whole, so that its scan code is not read as a letter (F7 as "A").
uint8_t ReadAnswerKey() {
  const uint8_t key = screen::ReadKey();
  if (key != 0) return screen::UpperCase(key);
  screen::ReadKey();
  return 0;
}

// Moves a choice with the arrows until Enter or Esc. The arrows are read one
// byte at a time: the 0 in front of an arrow's scan code changes nothing.
void MoveChoice(uint8_t& choice, int least, int greatest, void (*draw)(int)) {
  int value = std::clamp<int>(choice, least, greatest);
  for (;;) {
    draw(value);
    const uint8_t key = screen::ReadKey();
    if (key == kLeftKey && value > least) --value;
    if (key == kRightKey && value < greatest) ++value;
    if (key == screen::kEnter || key == screen::kEsc) break;
  }
  choice = static_cast<uint8_t>(value);
}

void DrawBarDivisions(int divisions) {
  screen::DrawBox(18, 2, 60, 8, 2);
  screen::WriteAt("Data is needed for new file", 27, 3, 14);
  screen::WriteAt("Choose tempo,(bar divisions)", 27, 4, 107);
  for (int i = 0; i < 4; ++i) screen::WriteAt(kBarDivisionChoices[i], 20 + 9 * i, 6, 15);
  screen::WriteAt(kBarDivisionChoices[divisions], 20 + 9 * divisions, 6, 13);
}

void DrawKeys(int key) {
  screen::DrawBox(19, 7, 69, 10, 2);
  screen::WriteAt(" Choose Key ", 28, 8, 107);
  for (int a = 0; a < kKeyCount; ++a) screen::WriteAt(kKeyNames[a], 20 + 5 * a, 9, 15);
  screen::WriteAt(kKeyNames[key], 20 + 5 * key, 9, 13);
}

void NewTuneValues() {
  ClearBars();
  gCurrentBar = 1;
  gTuneHeader.Title = "No Name";
  gTuneHeader.ClockTicks.fill(kDefaultClockTicks);
  gTuneHeader.BarDivisions = 1;
  gTuneHeader.KeyIndex = 0;
}

// The tune name of a list item: its first 8 characters, the base name padded
// with blanks. An item without the padding ("X.EXP") still gives its base name.
std::string TuneNameOf(const std::string& item) {
  std::string name = item.substr(0, kTuneNameMax);
  return name.substr(0, name.find('.'));
}

// A new tune's name, asked until it is blank (the empty name: give up) or a
// name that can be a file of the working folder.
std::string AskNewTuneName() {
  for (;;) {
    screen::DrawBox(13, 5, 53, 9, 2);
    screen::WriteAt("(Blank name will abort)", 15, 8, 3);
    screen::WriteAt("Put File Name (no extension)", 15, 6, 3);
    screen::WriteAt("then Enter  ", 23, 7, 3);
    const std::string name = screen::ReadLine().substr(0, kTuneNameMax);
    if (files::TypedBaseName(name).empty()) return std::string();
    if (files::IsTypedBaseName(name)) return files::TypedBaseName(name);
    CantDoThat(15, 8);
  }
}

std::string UpperCase(std::string text) {
  for (char& ch : text) ch = static_cast<char>(screen::UpperCase(static_cast<uint8_t>(ch)));
  return text;
}

// The tune name as the working folder spells its music file (the lists hold
// names in upper case), so that the files made from it, TUNE.asc, TUNE.pdf
// and TUNE.PRN, are spelled as the music file is. A name with no music file
// yet stays as typed.
std::string SpelledAsOnDisk(const std::string& name) {
  const std::string file = files::TypedBaseName(name) + ".exp";
  const std::vector<std::string> found = platform::FindFiles(file);
  if (found.empty() || std::find(found.begin(), found.end(), file) != found.end())
    return files::TypedBaseName(name);
  return found.front().substr(0, found.front().size() - 4);
}

// A loaded header with values no dialog gives has been repaired; the user is
// told before the editor opens.
void ShowHeaderRepaired() {
  screen::DrawBox(13, 5, 53, 7, 2);
  screen::WriteAt("Bad tune header repaired. Press a key.", 15, 6, 5);
  screen::ReadKey();
  screen::TakeWaitingKeys();
}

}  // namespace

void OpenTune() {
  NewTuneValues();
  platform::ClearDevice();
  const std::string item = files::PickFromList(files::gMusicToEdit);
  gTuneName = TuneNameOf(item);
  if (!gTuneName.empty() && files::gMusicToEdit.Key != screen::kEsc) {
    if (!LoadTune()) return;  // the message has been shown; the file stays as it is
    if (RepairTuneHeader(gTuneHeader)) ShowHeaderRepaired();
  } else {
    gTuneName = AskNewTuneName();
    if (gTuneName.empty()) return;
    ChooseBarDivisions();
    ChooseKey();
    SetClockTicks();
  }
  gTuneName = SpelledAsOnDisk(gTuneName);
  platform::ClearDevice();
  MakeGlyphs();
  EditTune();
  SaveTune();
  // A new tune that is now on disk heads the music list at once.
  if (gSavedBarCount > 0 && !platform::FindFiles(gTuneName + ".exp").empty())
    files::AddToListHead(files::kMusicList, files::ListItemOf(UpperCase(gTuneName) + ".EXP"));
  organ::SaveCompressed();  // offers nothing when the save wrote no bar
}

void ChooseBarDivisions() {
  MoveChoice(gTuneHeader.BarDivisions, 1, kBarDivisionsMax, DrawBarDivisions);
}

void ChooseKey() {
  MoveChoice(gTuneHeader.KeyIndex, 0, kKeyCount - 1, DrawKeys);
}

void SetClockTicks() {
  screen::DrawBox(7, 9, 73, 18, 2);
  screen::WriteAt("TO SET/RESET CLOCK TICKS", 10, 10, 14);
  screen::WriteAt(" Will use value in current bar which is ", 8, 11, 2);
  screen::WriteAt(" Or type new value,(max 100) then press Enter ", 8, 12, 2);
  int16_t value = ClockTicks(gCurrentBar);
  screen::EditNumber(value, 60, 11, kClockTicksHelp, 1, kClockTicksMax);
  screen::WriteAt(" Set the CLOCKTICKS in All bars or Some ? (A or S or Esc) ", 8, 12, 2);

  uint8_t key = 0;
  while (key != 'A' && key != 'S' && key != screen::kEsc) key = ReadAnswerKey();
  const uint8_t ticks = static_cast<uint8_t>(value);
  if (key == 'A') {
    gTuneHeader.AllBarsTicks = ticks;
    gTuneHeader.ClockTicks.fill(ticks);
  } else if (key == 'S') {
    const int16_t capacity = gBarStore.BarCapacity;
    screen::WriteAt(" First Bar Number ?", 10, 13, 2);
    screen::EditNumber(gClockTicksRange.FirstBar, 32, 13, kClockTicksHelp, 1, capacity);
    screen::WriteAt(" Last Bar Number ?", 10, 14, 2);
    screen::EditNumber(gClockTicksRange.LastBar, 32, 14, kClockTicksHelp, 1, capacity);
    if (gClockTicksRange.LastBar < gClockTicksRange.FirstBar) {
      CantDoThat(11, 17);
      return;
    }
    for (int bar = gClockTicksRange.FirstBar; bar <= gClockTicksRange.LastBar; ++bar)
      ClockTicks(bar) = ticks;
  }
}

}  // namespace editor
