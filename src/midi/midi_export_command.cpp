// tunewerk --export-midi TUNE [OUT.mid]: the music file of the working
// folder, read for the organ of its TUNEWERK.CON, written as a MIDI file.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "config/derived.h"
#include "files/file_names.h"
#include "midi/midi_export.h"
#include "organ/organ_commands.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "screen/messages.h"
#include "tune/bar_store.h"
#include "tune/header_repair.h"
#include "tune/tune_header.h"

namespace midi {

namespace {

int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "tunewerk: %s\n", text.c_str());
  return code;
}

bool EndsWithExp(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ending == ".exp";
}

}  // namespace

int ExportMidiCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2)
    return Fail(2, "usage: tunewerk --export-midi TUNE [OUT.mid]");
  const std::string base = EndsWithExp(args[0]) ? args[0].substr(0, args[0].size() - 4) : args[0];
  if (!files::IsTypedBaseName(base))
    return Fail(2,
                args[0] + " is not a tune name (1 to 8 letters and digits, in the working folder)");
  const std::string out = args.size() == 2 ? args[1] : files::TypedBaseName(base) + ".mid";
  if (!files::IsDosName(out))
    return Fail(2, out + " is not a file name in the working folder (8 characters, dot, 3)");
  // TUNE.mid is often the MIDI file the tune was converted from: it is
  // replaced only when it is named.
  if (args.size() == 1 && !platform::FindFiles(out).empty())
    return Fail(1, out +
                       " is there already (the MIDI file the tune came from?): name the file "
                       "to write, as in tunewerk --export-midi " +
                       args[0] + " OUT.mid");
  if (std::string why = organ::LoadOrgan(); !why.empty()) return Fail(1, why);
  const std::string musicFile = files::TypedBaseName(base) + ".exp";
  const int bars = organ::LoadMusicFile(musicFile);
  if (bars < 0) return 1;
  if (bars == 0) return Fail(1, musicFile + " holds no bars: no MIDI file written");
  if (tune::RepairTuneHeader(tune::gTuneHeader))
    std::fprintf(stderr,
                 "tunewerk: %s: values of its header out of range are taken as the nearest\n",
                 musicFile.c_str());

  const ExportedTune tune = ExportTune(tune::gTuneHeader, tune::StoredBar(1), bars,
                                       config::gDerived, platform::GetOptions().organTickMs);
  platform::DosFile file;
  platform::Create(file, out);
  platform::WriteBytes(file, tune.Bytes.data(), tune.Bytes.size());
  platform::Close(file);
  if (int code = platform::TakeIoCode()) return Fail(1, out + ": " + screen::IoErrorText(code));

  if (tune.PositionsLeftOut > 0)
    std::fprintf(stderr, "tunewerk: %d notes of the organ lie below MIDI note 0 and are left out\n",
                 tune.PositionsLeftOut);
  if (tune.SlowBars > 0)
    std::fprintf(stderr,
                 "tunewerk: %d bars are slower than a MIDI tempo can hold (16.78 s a quarter "
                 "note) and are written at that tempo\n",
                 tune.SlowBars);
  std::printf("%s: %d bars, %lld notes, %lld controls on, %s at %d ms a clock tick (%zu bytes)\n",
              out.c_str(), bars, tune.Notes, tune.Controls, PlayTimeText(tune.TotalMicros).c_str(),
              platform::GetOptions().organTickMs, tune.Bytes.size());
  return 0;
}

}  // namespace midi
