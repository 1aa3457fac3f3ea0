// The import name and the registering of a new music file.
#include "midi/import_name.h"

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
  const std::string item = files::ListItemOf(files::TypedBaseName(gImportName) + ".EXP");
  platform::DosFile temp, list;
  platform::Create(temp, "TempFile.x");
  platform::WriteLine(temp, item);
  platform::OpenRead(list, files::kMusicList);
  if (platform::TakeIoCode() != 0) return;  // the temporary file is dropped
  std::string line;
  while (platform::ReadLine(list, line)) {
    if (line.size() > 20) line.resize(20);
    if (line != item) platform::WriteLine(temp, line);
  }
  platform::Close(list);
  platform::Close(temp);
  platform::DeleteFile(files::kMusicList);
  platform::RenameFile("TempFile.x", files::kMusicList);
  platform::TakeIoCode();
}

}  // namespace midi
