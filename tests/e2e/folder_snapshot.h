// SPDX-License-Identifier: GPL-2.0-or-later
// Every file of a working folder, to tell after a run that nothing in it was
// touched, and the demo folder's files that runs are refused to write over.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e_helpers.h"

namespace testsupport {

// Name and bytes of every file (a symbolic link as where it leads).
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] =
        std::filesystem::is_symlink(entry.path())
            ? "-> " + std::filesystem::read_symlink(entry.path()).string()
            : TempFolder::ReadPath(entry.path());
  return files;
}

// Every file that was there is there as it was.
inline void ExpectKept(const std::map<std::string, std::string>& after,
                       const std::map<std::string, std::string>& before) {
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " was changed";
  }
}

// And nothing was made.
inline void ExpectUntouched(const std::map<std::string, std::string>& after,
                            const std::map<std::string, std::string>& before) {
  ExpectKept(after, before);
  for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was made";
}

// The demo organ, its tune, compressed tune, MIDI file and settings, and a
// script that only leaves.
inline void WithDemoFiles(const TempFolder& folder) {
  WithDemoTune(folder);
  for (const char* name : {"ODETOJOY.asc", "daisy.mid", "Midiconv.set"})
    folder.Write(name, DemoFile(name));
  folder.Write("play.script", "key q\n");
}

}  // namespace testsupport
