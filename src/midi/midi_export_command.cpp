// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --export-midi TUNE [OUT.mid]: the music file of the working
// folder, read for the organ of its TUNEWERK.CON, written as a MIDI file.
#include <cstdio>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "files/save_bytes.h"
#include "midi/midi_export.h"
#include "organ/organ_commands.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace midi {

namespace {

using platform::Fail;

}  // namespace

int ExportMidiCommand(const std::vector<std::string>& given) {
  // --replace, anywhere: an existing MIDI file may be written over.
  std::vector<std::string> args;
  bool replace = false;
  for (const std::string& arg : given) {
    if (arg == "--replace")
      replace = true;
    else
      args.push_back(arg);
  }
  if (args.empty() || args.size() > 2)
    return Fail(2, "usage: tunewerk --export-midi TUNE [OUT.mid] [--replace]");
  std::string base;
  if (std::string why = organ::TuneName(args[0], base); !why.empty()) return Fail(2, why);
  std::string out = args.size() == 2 ? args[1] : files::TypedBaseName(base) + ".mid";
  if (std::string why = files::CheckOutputPath(out, {"mid"}, "--export-midi writes a MIDI file");
      !why.empty())
    return Fail(2, why);
  // A MIDI file that is there is often one the user's tunes come from (the
  // tune's own TUNE.mid, or any other): it is written over only on request.
  if (!replace && platform::OutputExists(out))
    return Fail(2, out +
                       " is there already (a MIDI file a tune may come from): name another "
                       "file, or give --replace to write over it, as in tunewerk --export-midi " +
                       args[0] + " " + out + " --replace");
  if (std::string why = organ::LoadOrgan(); !why.empty()) return Fail(1, why);
  const std::string musicFile = files::TypedBaseName(base) + ".exp";
  const int bars = organ::LoadMusicFile(musicFile);
  if (bars < 0) return 1;
  if (bars == 0) return Fail(1, musicFile + " holds no bars: no MIDI file written");

  const ExportedTune tune =
      ExportTune(tune::gTuneHeader, tune::StoredBar(1), bars, config::gDerived,
                 platform::GetOptions().organTickMs, config::gProfile);
  if (std::string error; !files::SaveBytes(out, tune.Bytes, error)) return Fail(1, error);

  if (tune.PositionsLeftOut > 0)
    std::fprintf(
        stderr,
        "tunewerk: %d notes of the organ lie outside MIDI notes 0 to 127 and are left out\n",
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
