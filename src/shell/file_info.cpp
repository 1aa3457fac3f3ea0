// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --info FILE: the file (of the working folder, or a path) described by
// the describer of its kind, with the organ of TUNEWERK.CON where the
// description depends on it.
#include "shell/file_info.h"

#include <cstdio>

#include "config/config_file.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "midi/midi_file.h"
#include "platform/command_failure.h"
#include "platform/dos_files.h"
#include "platform/organ/synth_module.h"
#include "platform/platform.h"
#include "screen/messages.h"

namespace shell {

namespace {

enum class Kind {
  kMusic,
  kCompressed,
  kConfiguration,
  kMidi,
  kGroup,
  kProfile,
  kBook,
  kScale,
  kUnknown
};

Kind KindOf(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string extension = files::ExtensionOf(name);
  if (extension == "exp") return Kind::kMusic;
  if (extension == "asc") return Kind::kCompressed;
  if (extension == "con") return Kind::kConfiguration;
  if (extension == "mid" || extension == "midi" || extension == "kar") return Kind::kMidi;
  if (extension == "grp") return Kind::kGroup;
  if (extension == "ini") return Kind::kProfile;
  if (extension == "book") return Kind::kBook;
  if (extension == "gamme") return Kind::kScale;
  // A MIDI file under another name still says what it is.
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) return Kind::kMidi;
  return Kind::kUnknown;
}

int Fail(const std::string& text) {
  return platform::Fail(2, text);
}

Organ WorkingFolderOrgan() {
  std::vector<uint8_t> bytes;
  if (!midi::ReadFileBytes(config::kConfigFileName, bytes)) {
    platform::TakeIoCode();
    return Organ{};
  }
  return OrganOf(bytes);
}

// The MIDI mapping of the working folder's TUNEWERK.INI, its problems left
// to --info TUNEWERK.INI.
config::MidiProfile WorkingFolderMidi() {
  std::vector<uint8_t> bytes;
  if (!midi::ReadFileBytes(config::kProfileFileName, bytes)) {
    platform::TakeIoCode();
    return config::MidiProfile{};
  }
  config::OrganProfile profile;
  config::ReadOrganProfile(std::string(bytes.begin(), bytes.end()), config::kProfileControls,
                           profile);
  return profile.Midi;
}

// The lines of a text file as the program reads them: ended by CR LF, CR or
// LF, the file ending at its last byte or at a Ctrl-Z.
std::vector<std::string> LinesOf(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size() && bytes[i] != 0x1A) {
    const size_t start = i;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 0x1A) ++i;
    lines.emplace_back(bytes.begin() + static_cast<long>(start),
                       bytes.begin() + static_cast<long>(i));
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace

std::string NoteNameOf(int midiNote) {
  static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
  const int octave = (midiNote >= 0 ? midiNote / 12 : (midiNote - 11) / 12) - 1;
  return kNames[((midiNote % 12) + 12) % 12] + std::to_string(octave);
}

int InfoCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("usage: tunewerk --info FILE");
  // Only read: a file of the working folder by its name, or any path.
  const std::string& name = args[0];
  std::vector<uint8_t> bytes;
  std::string path;
  // A music file is read by its front, however long it is.
  long long fileSize = 0;
  if (const int code = platform::ReadCommandLineFile(name, bytes, path, &fileSize)) {
    if (KindOf(name, bytes) == Kind::kProfile)
      return Fail(name + ": " + config::UnreadableProfileText(code, name));
    return Fail(name + ": " + screen::IoErrorText(code));
  }

  const int tickMs = platform::GetOptions().organTickMs;
  FileInfo info;
  switch (KindOf(name, bytes)) {
    case Kind::kMusic:
      info = DescribeMusicFile(bytes, WorkingFolderOrgan(), tickMs, fileSize);
      break;
    case Kind::kCompressed:
      info = DescribeCompressedFile(bytes, WorkingFolderOrgan(), tickMs);
      break;
    case Kind::kConfiguration:
      info = DescribeConfiguration(bytes, WorkingFolderMidi());
      break;
    case Kind::kMidi:
      info = DescribeMidiFile(bytes);
      break;
    case Kind::kGroup:
      info = DescribeGroup(LinesOf(bytes), [](const std::string& file) {
        return !platform::FindFiles(file).empty();
      });
      break;
    case Kind::kProfile:
      // A soundfont of a relative name lies beside the profile.
      info = DescribeProfile(std::string(bytes.begin(), bytes.end()), WorkingFolderOrgan(), name,
                             [&path](const std::string& soundfont) {
                               return platform::SoundfontRefusal(soundfont,
                                                                 path.substr(0, path.rfind('/')));
                             });
      break;
    case Kind::kBook:
      info = DescribeBook(bytes);
      break;
    case Kind::kScale:
      info = DescribeScale(std::string(bytes.begin(), bytes.end()));
      break;
    case Kind::kUnknown:
      return Fail(name +
                  ": not a kind of file that TUNEWERK knows (music .exp, compressed .asc, "
                  "configuration .CON, MIDI .mid, group .GRP, organ profile .INI, APrint book .book "
                  "and scale .gamme)");
  }
  std::printf("%s: %s, %lld %s\n", name.c_str(), info.Kind.c_str(), fileSize,
              fileSize == 1 ? "byte" : "bytes");
  for (const std::string& line : info.Lines) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
  for (const std::string& problem : info.Problems)
    if (info.ProblemsNameTheFile)
      std::fprintf(stderr, "tunewerk: %s\n", problem.c_str());
    else
      std::fprintf(stderr, "tunewerk: %s: %s\n", name.c_str(), problem.c_str());
  return info.Problems.empty() ? 0 : 1;
}

}  // namespace shell
