// SPDX-License-Identifier: GPL-2.0-or-later
// What every harness needs: a fresh headless machine for each input, a
// sandbox folder of its own as the working folder, and a way to split the
// input into parts.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/platform.h"
#include "tune/work_bar.h"

namespace fuzzing {

// A folder made once per fuzzing process (in memory where the system has a
// RAM disc), removed when the process ends normally.
inline const std::filesystem::path& Sandbox() {
  static const std::filesystem::path root = [] {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tunewerk-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::path made(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Sandbox(), ignored);
    });
    return made;
  }();
  return root;
}

inline std::filesystem::path WorkFolder() {
  return Sandbox() / "work";
}

// Every entry of a folder removed (the folder itself stays).
inline void EmptyFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh machine whose keyboard has the script lines, on an empty working folder.
inline void FreshRun(const std::vector<std::string>& script) {
  EmptyFolder(WorkFolder());
  platform::StartHeadlessForTest(script);
  platform::SetWorkingFolder(WorkFolder().string());
  tune::ClearWorkBar();  // as a fresh run has it: deriving an organ leaves it
}

// Takes the input apart from its front.
struct Input {
  const uint8_t* data;
  size_t size;

  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string_view Bytes(size_t count) {
    count = std::min(count, size);
    std::string_view taken(reinterpret_cast<const char*>(data), count);
    data += count;
    size -= count;
    return taken;
  }
  std::string_view Rest() { return Bytes(size); }
};

// A fault that the sanitizers cannot see: stop at once, as a crash.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

// Script lines for the keys the screens take: chosen by the input's bytes.
inline std::vector<std::string> KeyLines(std::string_view choices) {
  static const char* const keys[] = {"key Down", "key Up",    "key PgDn",  "key PgUp",
                                     "key Left", "key Right", "key Enter", "key Esc",
                                     "key r",    "key R",     "key x",     "key i",
                                     "key I",    "key F1",    "key Home",  "key Space"};
  std::vector<std::string> lines;
  for (char ch : choices) lines.emplace_back(keys[static_cast<uint8_t>(ch) % std::size(keys)]);
  return lines;
}

}  // namespace fuzzing
