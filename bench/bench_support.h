// What several benchmarks set up alike: a temporary working folder and the
// widest organ.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/dos_files.h"

namespace benchsupport {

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
