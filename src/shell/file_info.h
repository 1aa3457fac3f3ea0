// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --info FILE: what a file of the working folder holds, in a few
// lines, and whether it is damaged or does not fit this organ. One describer
// a kind of file, each a function of the file's bytes (or lines).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "exchange/scale_record.h"

namespace shell {

struct FileInfo {
  std::string Kind;                   // "music file", "MIDI file", ...
  std::vector<std::string> Lines;     // what it holds, UTF-8
  std::vector<std::string> Problems;  // each a clear line: damaged, or does not fit this organ
  bool ProblemsNameTheFile = false;   // each problem begins with the file's name itself
};

// An organ configuration read from bytes: the record and what follows from it.
struct Organ {
  bool Known = false;  // false: the working folder has no TUNEWERK.CON
  config::OrganConfig Config;
  config::DerivedConfig Derived;
};
Organ OrganOf(const std::vector<uint8_t>& bytes);

// The music file's header, and its bars counted for the organ's B. The bytes
// may be the file's front only; fileSize is then its whole size.
FileInfo DescribeMusicFile(const std::vector<uint8_t>& bytes, const Organ& organ, int tickMs,
                           long long fileSize = -1);
// The records counted for the organ's N, and their play time.
FileInfo DescribeCompressedFile(const std::vector<uint8_t>& bytes, const Organ& organ, int tickMs);
// The organ a configuration describes, its notes named by the profile's
// MIDI mapping.
FileInfo DescribeConfiguration(const std::vector<uint8_t>& bytes,
                               const config::MidiProfile& midi = config::MidiProfile{});
// What an organ profile (TUNEWERK.INI) says for the organ, and its
// problems, each as every message of a profile's problem begins
// ("TUNEWERK.INI line 7: ...", with the file's name as given). The soundfont
// that the profile names is put to soundfontRefusal, when given: why the
// synthesizer would refuse it ("is not a file that can be read"), or empty.
FileInfo DescribeProfile(
    std::string_view text, const Organ& organ, std::string_view file = config::kProfileFileName,
    const std::function<std::string(const std::string&)>& soundfontRefusal = {});
FileInfo DescribeMidiFile(const std::vector<uint8_t>& bytes);
// A group's tunes as playing takes them, and whether each one's compressed
// file is there (`exists` is asked with the file name, TUNE.asc).
FileInfo DescribeGroup(const std::vector<std::string>& lines,
                       const std::function<bool(const std::string&)>& exists);

// An APrint scale (.gamme text) and book (.book bytes): tracks by kind,
// figures, holes and length, and what is damaged.
FileInfo DescribeScale(std::string_view text);
FileInfo DescribeBook(const std::vector<uint8_t>& bytes);
// The lines on a scale that both describers show.
std::vector<std::string> ScaleLines(const exchange::Scale& scale);
// What reading one of them found: the unknown parts passed over (a line
// beginning with `unknown`, when there are any) and each problem as damage.
void AddReadReport(const exchange::ReadReport& report, const std::string& unknown, FileInfo& info);

// A MIDI note's name with its octave: "C4" for 60, middle C.
std::string NoteNameOf(int midiNote);

// The words after the command; returns 0 for a file that is whole and fits,
// 1 for one that is damaged or does not fit this organ, 2 when there is no
// such file or the command line cannot be used.
int InfoCommand(const std::vector<std::string>& args);

}  // namespace shell
