// SPDX-License-Identifier: GPL-2.0-or-later
// The list files.
#include "files/file_list.h"

#include <algorithm>

#include "files/file_names.h"
#include "platform/dos_files.h"
#include "screen/text.h"

namespace files {

std::string ListItemOf(std::string_view name) {
  std::string item(name);
  if (size_t dot = item.find('.'); dot != std::string::npos && dot < kBaseNameMax)
    item.insert(dot, kBaseNameMax - dot, ' ');
  if (item.size() < kListItemSize) item.append(kListItemSize - item.size(), ' ');
  return item;
}

std::vector<std::string> ListItemsFor(std::string_view pattern) {
  std::vector<std::string> names;
  for (std::string& name : platform::FindFiles(pattern)) {
    if (!IsDosName(name)) continue;
    for (char& ch : name) ch = static_cast<char>(screen::UpperCase(static_cast<uint8_t>(ch)));
    names.push_back(std::move(name));
    if (names.size() == kListItemsMax) break;
  }
  // By character code, the plain names compared (TUNE.EXP before TUNE1.EXP).
  // Names that differ only in case on disk are one name here.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (std::string& name : names) name = ListItemOf(name);
  return names;
}

namespace {

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return screen::UpperCase(static_cast<uint8_t>(x)) ==
                  screen::UpperCase(static_cast<uint8_t>(y));
         });
}

}  // namespace

void AddToListHead(std::string_view listFileName, std::string_view line) {
  const std::string fileName = FileNameOf(line);
  std::vector<std::string> lines{std::string(line)};
  {
    platform::DosFile list;
    platform::OpenRead(list, listFileName);
    if (platform::TakeIoCode() != 0) return;
    for (std::string old; platform::ReadLine(list, old);) {
      if (!fileName.empty() && SameNameNoCase(FileNameOf(old), fileName)) return;
      lines.push_back(old);
    }
    platform::Close(list);
    if (platform::TakeIoCode() != 0) return;
  }
  // Written whole and put in place in one step: the list is never lost.
  platform::DosFile list;
  platform::Create(list, listFileName);
  for (const std::string& l : lines) platform::WriteLine(list, l);
  platform::Close(list);
  platform::TakeIoCode();
}

void BuildFileList(std::string_view listFileName, std::string_view pattern) {
  const std::vector<std::string> items = ListItemsFor(pattern);
  platform::DosFile file;
  platform::Create(file, listFileName);
  for (const std::string& item : items) platform::WriteLine(file, item);
  if (platform::TakeIoCode() == 0) {
    platform::Close(file);
    if (platform::TakeIoCode() == 0) return;
  }
  // Given up: a file whose writing failed is never put in place (the file
  // goes with `file`), and the failure is not reported.
  screen::ShowTextCursor();
}

}  // namespace files
