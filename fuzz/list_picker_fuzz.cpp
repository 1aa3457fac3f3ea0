// SPDX-License-Identifier: GPL-2.0-or-later
// List files and the picker. The first byte chooses the picker and whether
// the list is written by BuildFileList from files named by the input's lines
// or is the input itself; then a count of key bytes and the keys; the rest is
// the list (or the names).
#include <algorithm>

#include "files/file_list.h"
#include "files/file_names.h"
#include "files/picker.h"
#include "fuzz_support.h"

namespace {

files::PickerDescriptor& Picker(uint8_t choice) {
  files::PickerDescriptor* pickers[] = {&files::gGroupToPlay,  &files::gGroupToEdit,
                                        &files::gTuneToInsert, &files::gGroupContent,
                                        &files::gMusicToEdit,  &files::gCompressedToPlay};
  return *pickers[choice % std::size(pickers)];
}

// Files named by the lines of the input, as a folder could hold them (any
// byte but the separator and NUL the operating system refuses).
void MakeFiles(std::string_view names) {
  size_t made = 0;
  while (!names.empty() && made < 64) {
    const size_t end = std::min(names.find('\n'), names.size());
    std::string name(names.substr(0, end));
    names.remove_prefix(std::min(end + 1, names.size()));
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (name.empty() || name == "." || name == ".." || name.size() > 200) continue;
    fuzzing::WriteFile(fuzzing::WorkFolder() / name, "x");
    ++made;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input input{data, size};
  const uint8_t choice = input.Byte();
  const size_t keyCount = input.Byte() % 40;
  std::vector<std::string> script = fuzzing::KeyLines(input.Bytes(keyCount));
  script.emplace_back("key Esc");
  fuzzing::FreshRun(script);
  files::ResetPickers();
  files::PickerDescriptor& picker = Picker(choice);
  if (picker.ListFileName.empty()) picker.ListFileName = "SHOW.GRP";  // a group's content
  if (choice & 0x80) {
    MakeFiles(input.Rest());
    files::BuildFileList(picker.ListFileName, choice & 0x40 ? "*.*" : "*.asc");
    for (const std::string& item : files::ListItemsFor("*.*")) {
      fuzzing::Require(item.size() == files::kListItemSize, "a list item is 12 characters");
      fuzzing::Require(files::IsDosName(files::FileNameOf(item)), "a listed file has a DOS name");
    }
  } else {
    fuzzing::WriteFile(fuzzing::WorkFolder() / picker.ListFileName, input.Rest());
  }
  // Twice, as a user comes back to a picker that keeps its place.
  for (int pick = 0; pick < 2; ++pick) {
    std::string item;
    try {
      item = files::PickFromList(picker);
    } catch (const platform::ScriptUsedUp&) {
      break;
    }
    fuzzing::Require(item.size() <= files::kListItemSize, "an item is at most 12 characters");
    fuzzing::Require(picker.CursorColumn >= 1 && picker.CursorColumn <= picker.Columns &&
                         picker.CursorRow >= 1 && picker.CursorRow <= picker.Rows,
                     "the cursor stays on the grid");
    fuzzing::Require(picker.ScrollOffset >= 0 && picker.ScrollOffset % picker.Columns == 0,
                     "the scroll offset is a multiple of the columns");
    const std::string base = files::BaseNameOf(item);
    const std::string name = files::FileNameOf(item);
    fuzzing::Require(base.empty() || files::IsTypedBaseName(base),
                     "a base name is a DOS base name");
    fuzzing::Require(name.empty() || files::IsDosName(name), "a file name is a DOS name");
  }
  return 0;
}
