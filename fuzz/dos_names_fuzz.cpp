// SPDX-License-Identifier: GPL-2.0-or-later
// DOS file calls with any names: open, create and write, delete, rename and
// search, in any order. Nothing outside the working folder and drive A may
// change, and no temporary file may be left behind.
#include <set>

#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

fs::path DriveA() {
  return fuzzing::Sandbox() / "driveA";
}
fs::path Outside() {
  return fuzzing::Sandbox() / "outside";
}

const std::set<std::string> kSandboxEntries = {"work", "driveA", "outside", "sentinel"};
constexpr std::string_view kSentinel = "must never change";

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SetUpSandbox() {
  static bool made = false;
  if (!made) {
    fs::create_directories(Outside());
    fuzzing::WriteFile(Outside() / "TUNE.exp", kSentinel);
    fuzzing::WriteFile(fuzzing::Sandbox() / "sentinel", kSentinel);
    made = true;
  }
  fuzzing::EmptyFolder(DriveA());
  fuzzing::WriteFile(fuzzing::WorkFolder() / "TUNE.exp", "tune");
  fuzzing::WriteFile(DriveA() / "Tunewerk.Con", "other organ");
  // Links that lead out: replacing or deleting them must leave what they name.
  fs::create_symlink(Outside() / "TUNE.exp", fuzzing::WorkFolder() / "LINK.exp");
  fs::create_symlink(Outside(), fuzzing::WorkFolder() / "OUT");
}

void CheckSandbox() {
  fuzzing::Require(Names(fuzzing::Sandbox()) == kSandboxEntries,
                   "nothing is made beside the working folder");
  fuzzing::Require(Names(Outside()) == std::set<std::string>{"TUNE.exp"},
                   "nothing is made outside");
  fuzzing::Require(Read(Outside() / "TUNE.exp") == kSentinel, "a file outside is never written");
  fuzzing::Require(Read(fuzzing::Sandbox() / "sentinel") == kSentinel,
                   "a file beside is never written");
  for (const fs::path& folder : {fuzzing::WorkFolder(), DriveA()})
    for (const std::string& name : Names(folder))
      fuzzing::Require(name.rfind(".tunewerk-", 0) != 0, "no temporary file is left behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FreshRun({});
  SetUpSandbox();
  platform::MutableOptions().driveA = DriveA().string();
  fuzzing::Input input{data, size};
  platform::DosFile open;
  for (int step = 0; step < 16 && input.size > 0; ++step) {
    const uint8_t op = input.Byte();
    const std::string name(input.Bytes(input.Byte() % 64));
    switch (op % 8) {
      case 0: {
        platform::DosFile file;
        platform::OpenRead(file, name);
        std::string line;
        while (platform::ReadLine(file, line)) {
        }
        platform::Close(file);
        break;
      }
      case 1: {
        platform::DosFile file;
        platform::Create(file, name);
        platform::WriteText(file, input.Bytes(input.Byte()));
        platform::Close(file);
        break;
      }
      case 2:
        platform::Create(open, name);  // left open: abandoned at the end, or replaced
        platform::WriteText(open, "partly");
        break;
      case 3:
        platform::DeleteFile(name);
        break;
      case 4: {
        const std::string to(input.Bytes(input.Byte() % 64));
        platform::RenameFile(name, to);
        break;
      }
      case 5:
        for (const std::string& found : platform::FindFiles(name))
          fuzzing::Require(platform::MatchesPattern(name, found), "a found name matches");
        break;
      case 6:
        platform::MatchesPattern(name, input.Bytes(input.Byte() % 64));
        break;
      default:
        platform::RemoveLeftoverTempFiles();
        break;
    }
    platform::TakeIoCode();
  }
  platform::Close(open);
  platform::TakeIoCode();
  CheckSandbox();
  return 0;
}
