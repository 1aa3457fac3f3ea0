// SPDX-License-Identifier: GPL-2.0-or-later
// File groups: the group editor with its two pickers and the group player.
#include "organ/groups.h"

#include <algorithm>
#include <vector>

#include "files/file_list.h"
#include "files/file_names.h"
#include "files/picker.h"
#include "organ/compressed_file.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/tune_header.h"

namespace organ {

namespace {

constexpr int kContentColumns = 3;
constexpr int kContentRows = 17;
constexpr size_t kPlayNameChars = 8;

const char* const kGroupExtension = ".GRP";

// Reads up to 51 lines of a group file into the slots, each cut to its
// first `chars` characters; false after a file error (shown).
bool ReadGroup(const std::string& fileName, GroupSlots& slots, size_t chars) {
  slots.fill({});
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  if (screen::CheckIo() != 0) return false;
  std::string line;
  for (int s = 0; s < kGroupSlots && platform::ReadLine(file, line); ++s)
    slots[s] = line.substr(0, chars);
  platform::Close(file);
  return screen::CheckIo() == 0;
}

// Writes the non-empty slots in order; a write that fails leaves the file
// as it was (shown, false).
bool WriteGroup(const std::string& fileName, const GroupSlots& slots) {
  platform::DosFile file;
  platform::Create(file, fileName);
  if (screen::CheckIo() != 0) return false;
  for (const std::string& slot : slots)
    if (!slot.empty()) platform::WriteLine(file, slot);
  platform::Close(file);
  return screen::CheckIo() == 0;
}

// A group with no line left is removed when the editor is left.
void DeleteIfEmpty(const std::string& fileName) {
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  if (platform::TakeIoCode() != 0) return;
  std::string line;
  bool empty = true;
  while (empty && platform::ReadLine(file, line)) empty = line.empty();
  platform::Close(file);
  platform::TakeIoCode();
  if (!empty) return;
  platform::DeleteFile(fileName);
  platform::TakeIoCode();
}

// A new group's file name (as typed, with .GRP) heads the group list at once,
// unless the list names that group already.
void AddToGroupList(const std::string& fileName) {
  files::AddToListHead(files::kGroupList, fileName);
}

// Reads the group, applies the change and writes it again; false when a
// file error stopped it.
bool ChangeGroup(const std::string& fileName, uint8_t key, const std::string& chosen) {
  GroupSlots slots;
  if (!ReadGroup(fileName, slots, files::kListItemSize)) return false;
  if (key == 'I') InsertIntoGroup(slots, InsertPosition(), chosen);
  if (key == 'D') DeleteFromGroup(slots, InsertPosition());
  return WriteGroup(fileName, slots);
}

// The group to change: the one chosen, or a new one named by the user and
// made empty. Empty when there is none.
std::string ChooseGroup() {
  const std::string item = files::PickFromList(files::gGroupToEdit);
  if (!item.empty() && files::gGroupToEdit.Key != screen::kEsc) {
    const std::string name = files::FileNameOf(item);
    if (files::IsDosName(name)) return name;
    screen::ShowMessage("Invalid file name");
    return {};
  }
  const std::string typed = AskFileName(20, 4);
  if (files::TypedBaseName(typed).empty()) return {};
  if (!files::IsTypedBaseName(typed)) {
    screen::ShowMessage("Invalid file name");
    return {};
  }
  const std::string name = files::TypedBaseName(typed) + kGroupExtension;
  // A group of that name that is there already is opened as it is, not
  // emptied: typing the name of a group must not lose its tunes.
  if (platform::FindFiles(name).empty()) {
    platform::DosFile file;
    platform::Create(file, name);
    platform::Close(file);
    if (screen::CheckIo() != 0) return {};
  }
  AddToGroupList(name);
  return name;
}

// A pick whose list could not be read leaves the key as it was: the key is
// cleared first, so that such a pick ends the editor.
std::string Pick(files::PickerDescriptor& picker) {
  picker.Key = 0;
  return files::PickFromList(picker);
}

void EditGroup(const std::string& fileName) {
  files::PickerDescriptor& content = files::gGroupContent;
  files::PickerDescriptor& tunes = files::gTuneToInsert;
  platform::ClearDevice();
  screen::WriteAt("Box with Red Hi-light is active; Enter key toggles to other field.", 7, 24, 14);
  content.ListFileName = fileName;
  content.Title = "Content of " + fileName;
  content.ExtraExitKey = files::kDisplayOnly;
  Pick(content);
  if (content.Key == 0) return;
  for (;;) {
    if (content.Key != 'D') {
      const std::string chosen = Pick(tunes);
      if (tunes.Key == screen::kEsc || tunes.Key == 0) return;
      if (tunes.Key == 'I') {
        if (!ChangeGroup(fileName, 'I', chosen)) return;
        content.ExtraExitKey = files::kDisplayOnly;
      } else if (tunes.Key == screen::kEnter) {
        content.ExtraExitKey = 'D';
      }
    }
    content.SecondLine = "Key D Delete.  Key Esc to exit";
    Pick(content);
    if (content.Key == screen::kEsc || content.Key == 0) return;
    // Any other key changes nothing, but the group is written again all the same.
    if (!ChangeGroup(fileName, content.Key == 'D' ? 'D' : 0, {})) return;
  }
}

}  // namespace

std::string AskFileName(int left, int top) {
  screen::DrawBox(left, top, left + 42, top + 5, 2);
  screen::WriteAt("Blank name will abort", left + 2, top + 3, 3);
  screen::WriteAt("Enter File Name (no extension) ", left + 2, top + 1, 3);
  return screen::ReadLine().substr(0, files::kBaseNameMax);
}

int InsertPosition() {
  const files::PickerDescriptor& c = files::gGroupContent;
  return (c.CursorRow - 1) * kContentColumns + c.ScrollOffset + c.CursorColumn;
}

void InsertIntoGroup(GroupSlots& slots, int pos, const std::string& line) {
  if (pos >= 1 && pos <= kGroupSlots && !line.empty()) {
    std::move_backward(slots.begin() + pos - 1, slots.end() - 1, slots.end());
    slots[pos - 1] = line;
  }
  files::PickerDescriptor& c = files::gGroupContent;
  if (++c.CursorColumn > kContentColumns) {
    c.CursorColumn = 1;
    if (++c.CursorRow > kContentRows) {
      c.CursorRow = kContentRows;
      c.CursorColumn = kContentColumns;
    }
  }
}

void DeleteFromGroup(GroupSlots& slots, int pos) {
  if (pos < 1 || pos > kGroupSlots) return;
  std::move(slots.begin() + pos, slots.end(), slots.begin() + pos - 1);
  slots.back().clear();
}

void MakeGroup() {
  const std::string fileName = ChooseGroup();
  if (fileName.empty()) return;
  EditGroup(fileName);
  DeleteIfEmpty(fileName);
}

void PlayGroups() {
  platform::ClearDevice();
  for (;;) {
    screen::WriteAt("TO PLAY MUSIC GROUPS", 8, 2, 14);
    const std::string item = files::PickFromList(files::gGroupToPlay);
    if (files::gGroupToPlay.Key == screen::kEsc || item.empty()) return;
    const std::string fileName = files::FileNameOf(item);
    if (!files::IsDosName(fileName)) {
      screen::ShowMessage("Invalid file name");
      return;
    }
    GroupSlots slots;
    if (!ReadGroup(fileName, slots, kPlayNameChars)) return;

    screen::DrawBox(40, 3, 78, 23, 15);
    auto column = [](int s) { return 42 + 12 * (s / 17); };
    auto row = [](int s) { return 4 + s % 17; };
    for (int s = 0; s < kGroupSlots; ++s) screen::WriteAt(slots[s], column(s), row(s), 2);
    for (int s = 0; s < kGroupSlots; ++s) {
      if (slots[s].empty()) continue;
      screen::WriteAt(slots[s], column(s), row(s), 4);
      // A line that names no file goes to the play as it is, which says
      // "Invalid file name" as it says a missing file's error.
      const std::string name = files::BaseNameOf(slots[s]);
      tune::gTuneName = name.empty() ? slots[s] : name;
      const uint8_t key = PlayTuneFile(true);
      screen::WriteAt(slots[s], column(s), row(s), 2);
      if (key == screen::kEsc) break;
    }
  }
}

}  // namespace organ
