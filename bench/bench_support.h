// SPDX-License-Identifier: GPL-2.0-or-later
// What several benchmarks set up alike: a temporary working folder and the
// widest organ.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/dos_files.h"

namespace benchsupport {

// Runs a program (args[0], looked up on PATH when it has no '/') to its end in
// folder, its output to /dev/null. Its wait status; its resource use in usage.
inline int RunInFolder(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       rusage* usage = nullptr) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ignored{};
  wait4(pid, &status, 0, usage ? usage : &ignored);
  return status;
}

// Whether a wait status is an exit with that code.
inline bool ExitedWith(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// A fresh folder under the system's temporary folder, the working folder
// while it lives; removed with all it holds afterwards.
struct BenchFolder {
  std::filesystem::path path;
  BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tunewerk-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
    platform::SetWorkingFolder(path.string());
  }
  ~BenchFolder() {
    platform::SetWorkingFolder(".");
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
};

// The widest organ, configured and derived: 72 note rows and all 48
// controls, so that a column is 15 bytes.
inline void ConfigureWidestOrgan() {
  config::ResetConfig();
  config::ResetDerived();
  for (int p = 0; p <= 71; ++p) config::TogglePosition(config::gConfig, p);
  for (int p = 144; p <= 191; ++p) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
}

}  // namespace benchsupport
