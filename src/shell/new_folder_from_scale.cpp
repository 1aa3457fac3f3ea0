// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --new-folder DIR --from-scale FILE: a working folder for the
// organ of an APrint scale, or of the scale a book carries.
#include <cstdio>
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "exchange/book_file.h"
#include "exchange/gamme_file.h"
#include "files/file_names.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/example_folders.h"
#include "platform/platform.h"
#include "screen/messages.h"
#include "shell/new_folder.h"
#include "shell/scale_organ.h"

namespace shell {

namespace {

using platform::Fail;

// Each line said, then the last one with the exit code.
int FailLines(const std::string& file, const std::vector<std::string>& lines,
              const std::string& last) {
  for (const std::string& line : lines)
    std::fprintf(stderr, "tunewerk: %s: %s\n", file.c_str(), line.c_str());
  return Fail(1, last);
}

template <size_t N>
std::vector<uint8_t> BytesOf(const std::array<uint8_t, N>& record) {
  return std::vector<uint8_t>(record.begin(), record.end());
}

}  // namespace

int NewFolderFromScale(const std::string& folder, const std::string& file) {
  const std::string extension = files::ExtensionOf(file);
  if (extension != "gamme" && extension != "book")
    return Fail(2, file + ": --from-scale takes an APrint scale (.gamme) or book (.book)");
  std::vector<uint8_t> bytes;
  std::string path;
  long long size = 0;
  if (const int code = platform::ReadCommandLineFile(file, bytes, path, &size))
    return Fail(1, file + ": " + screen::IoErrorText(code));
  exchange::Scale scale;
  exchange::ReadReport report;
  if (extension == "gamme") {
    scale = exchange::ReadGamme(std::string(bytes.begin(), bytes.end()), report);
  } else {
    exchange::Book book;
    std::string error;
    if (!exchange::ReadBookFile(bytes, book, report, error))
      return Fail(1, file + ": cannot be read: " + error + "; no folder made");
    scale = book.Scale;
  }
  if (!report.Problems.empty())
    return FailLines(file, report.Problems, file + " is damaged (tunewerk --info " + file +
                                                 "): no folder made");
  const ScaleOrgan organ = OrganOfScale(scale, platform::GetOptions().organTickMs);
  if (!organ.Problems.empty())
    return FailLines(file, organ.Problems,
                     "the organ of " + file + " cannot be held by TUNEWERK.CON: no folder made");

  const std::string demo = platform::FindExampleFolder("demo");
  if (demo.empty())
    return Fail(1,
                "the demo folder is not there beside the program (examples/demo, or "
                "share/tunewerk/demo of an installed program)");
  const std::vector<platform::MadeFile> made = {
      {"TUNEWERK.CON", BytesOf(config::EncodeConfig(organ.Config))},
      {"TUNEWERK.INI", std::vector<uint8_t>(organ.Profile.begin(), organ.Profile.end())},
      {"Midiconv.set", BytesOf(midi::EncodeMidiSettings(organ.Settings))},
  };
  if (const std::string why = platform::MakeFolderAsCopy(
          {{demo, {"TUNEWERK.doc", "MIDICONV.DOC"}}}, folder, made);
      !why.empty())
    return Fail(1, why);
  std::printf("%s: a new working folder, the organ of the APrint scale \"%s\" (%zu tracks with "
              "a key); start tunewerk in it\n",
              folder.c_str(), organ.Config.ConfigName.c_str(), scale.Tracks.size());
  return 0;
}

}  // namespace shell
