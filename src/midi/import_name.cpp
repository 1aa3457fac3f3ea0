// SPDX-License-Identifier: GPL-2.0-or-later
// The import name and the registering of a new music file.
#include "midi/import_name.h"

#include <unordered_set>
#include <vector>

#include "files/file_list.h"
#include "files/file_names.h"
#include "platform/dos_files.h"
#include "screen/fields.h"
#include "screen/messages.h"
#include "screen/text.h"

namespace midi {

std::string gImportName;

void ResetImportName() {
  gImportName.clear();
}

void EditImportName(int column, int row) {
  for (;;) {
    screen::EditText(gImportName, column, row, 0);
    if (files::TypedBaseName(gImportName).empty() || files::IsTypedBaseName(gImportName)) return;
    screen::ShowMessage("A name is 1 to 8 letters or digits, no extension.");
  }
}

void RegisterMusicFile() {
  for (size_t i = 0; i < gImportName.size() && i < files::kBaseNameMax; ++i)
    gImportName[i] = static_cast<char>(screen::UpperCase(static_cast<uint8_t>(gImportName[i])));
  RegisterMusicFiles({gImportName});
}

void RegisterMusicFiles(const std::vector<std::string>& baseNames) {
  // The new head of the list: the last name first, each once.
  std::vector<std::string> head;
  std::unordered_set<std::string> inHead;
  for (auto name = baseNames.rbegin(); name != baseNames.rend(); ++name) {
    std::string upper = *name;
    for (size_t i = 0; i < upper.size() && i < files::kBaseNameMax; ++i)
      upper[i] = static_cast<char>(screen::UpperCase(static_cast<uint8_t>(upper[i])));
    std::string item = files::ListItemOf(files::TypedBaseName(upper) + ".EXP");
    if (inHead.insert(item).second) head.push_back(std::move(item));
  }
  platform::DosFile list;
  platform::OpenRead(list, files::kMusicList);
  if (platform::TakeIoCode() != 0) return;
  std::vector<std::string> lines;
  for (std::string line; platform::ReadLine(list, line);) {
    if (line.size() > 20) line.resize(20);
    if (inHead.count(line) == 0) lines.push_back(line);
  }
  platform::Close(list);
  // The new list replaces the old one in one rename (the safe save's), so
  // that a run killed on the way leaves the old list or the new one, never
  // none and never a scratch file.
  platform::DosFile temp;
  platform::Create(temp, files::kMusicList);
  for (const std::string& item : head) platform::WriteLine(temp, item);
  for (const std::string& line : lines) platform::WriteLine(temp, line);
  platform::Close(temp);
  platform::TakeIoCode();
}

}  // namespace midi
