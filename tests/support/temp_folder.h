// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh temporary folder for a test: "work" is the working folder the
// program sees; the root beside it holds scripts, dumps and captured output.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

struct TempFolder {
  std::filesystem::path root;
  std::filesystem::path work;

  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunewerk-test-XXXXXX").string();
    root = mkdtemp(pattern.data());
    work = root / "work";
    std::filesystem::create_directories(work);
  }
  ~TempFolder() {
    std::error_code ignored;
    // Tests may leave folders without write permission behind them.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(work / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return ReadPath(work / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(work / name); }
  static std::string ReadPath(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace testsupport
