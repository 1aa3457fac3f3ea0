// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the examples beside the program, and copying one into a new folder.
#include "platform/example_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/build_info.h"
#include "platform/dos_files.h"
#include "platform/module_loader.h"
#include "platform/safe_save.h"

namespace platform {

namespace {

constexpr long long kExampleFileMax = 16LL << 20;  // far beyond any example's file
constexpr const char* kCopyMark = ".tunewerk-new.";
// A copy holds the example's files and no folders; a leftover with folders
// deeper than this was not made by a copy and is left.
constexpr int kLeftoverDepth = 16;

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Reason() {
  return std::strerror(errno);
}

// The regular files of a folder, by name; links and sub-folders are left out.
std::vector<std::string> RegularFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      names.push_back(name);
  }
  closedir(dir);
  return names;
}

// A file of an example copied through the one safe save (synced, so that the
// folder renamed into place afterwards holds whole files).
std::string CopyFile(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  const int code = ReadRegularFile(from, kExampleFileMax, bytes);
  if (code == 8) return from + ": larger than an example's file can be";
  if (code != 0) return from + ": cannot be read";
  std::string why;
  if (SaveFile(to, bytes.data(), bytes.size(), &why) != 0) return to + ": " + why;
  return {};
}

void RemoveCopy(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) unlink((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

// The name `name` in the folder open as dirFd removed, a folder with all it
// holds. Nothing is followed: a link is removed as a link. True when it is gone.
bool RemoveEntry(int dirFd, const char* name, int depth) {
  struct stat info;
  if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return unlinkat(dirFd, name, 0) == 0;
  if (depth > kLeftoverDepth) return false;
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string n = entry->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  bool all = true;
  for (const std::string& n : names) all = RemoveEntry(fd, n.c_str(), depth + 1) && all;
  closedir(dir);
  return all && unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

bool ProcessRuns(long pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool IsNewFolderCopyName(const std::string& name, long& pid) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const size_t count = name.size() - digits;
  if (count == 0 || count > 9 || name[0] != '.') return false;
  const std::string rest = name.substr(0, digits);
  const size_t mark = std::strlen(kCopyMark);
  if (rest.size() < mark || rest.compare(rest.size() - mark, mark, kCopyMark) != 0) return false;
  pid = std::stol(name.substr(digits));
  return pid > 0;
}

void RemoveLeftoverCopies(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    long pid = 0;
    const std::string name = entry->d_name;
    if (IsNewFolderCopyName(name, pid) && pid != getpid() && !ProcessRuns(pid))
      leftovers.push_back(name);
  }
  const int fd = dirfd(dir);
  for (const std::string& name : leftovers) {
    struct stat info;
    // A folder of that name only: a link or file someone put there stays.
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
      continue;
    const std::string path = folder == "." ? name : folder + "/" + name;
    if (RemoveEntry(fd, name.c_str(), 0))
      std::fprintf(stderr,
                   "tunewerk: removed %s, a new folder left half made by a run that was stopped\n",
                   path.c_str());
  }
  closedir(dir);
}

std::string FindExampleFolder(const std::string& relative) {
  const std::string base = ExecutableFolder();
  if (base.empty()) return {};
  for (const std::string& candidate : {FolderFromProgram(base, "../examples") + "/" + relative,
                                       FolderFromProgram(base, kDataFromProgram) + "/" + relative})
    if (IsFolder(candidate)) return candidate;
  return {};
}

std::string MakeFolderAsCopy(const std::vector<CopySource>& sources, const std::string& given,
                             const std::vector<MadeFile>& made) {
  std::string target = given;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  struct stat info;
  if (lstat(target.c_str(), &info) == 0) return given + " is there already: it is left as it is";
  const size_t slash = target.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return given + " is no name for a new folder";
  if (stat(parent.c_str(), &info) != 0) {
    if (errno == ENOENT) return "the folder " + parent + " is not there: make it first";
    if (errno != ENOTDIR) return parent + ": " + Reason();
  }
  if (!IsFolder(parent)) return parent + " is not a folder";

  RemoveLeftoverCopies(parent);
  // Short whatever the folder's name, so that a name as long as the file
  // system takes can still be made.
  const std::string temporary =
      (parent == "/" ? "" : parent) + "/" + kCopyMark + std::to_string(getpid());
  if (mkdir(temporary.c_str(), 0755) != 0) return "cannot make " + temporary + ": " + Reason();
  std::set<std::string> taken;
  std::vector<std::string> copied;
  for (const MadeFile& file : made) {
    if (!taken.insert(file.Name).second) continue;
    const std::string to = temporary + "/" + file.Name;
    copied.push_back(file.Name);
    if (std::string why; SaveFile(to, file.Bytes.data(), file.Bytes.size(), &why) != 0) {
      RemoveCopy(temporary, copied);
      return to + ": " + why;
    }
  }
  for (const CopySource& source : sources) {
    for (const std::string& name : RegularFiles(source.Folder)) {
      const auto& wanted = source.Names;
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
        continue;
      if (!taken.insert(name).second) continue;
      const std::string why = CopyFile(source.Folder + "/" + name, temporary + "/" + name);
      if (!why.empty()) {
        copied.push_back(name);
        RemoveCopy(temporary, copied);
        return why;
      }
      copied.push_back(name);
    }
  }
  // Never over a folder or file that came in the meantime.
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    const std::string why = errno == EEXIST
                                ? given + " is there already: it is left as it is"
                                : "cannot rename " + temporary + " to " + given + ": " + Reason();
    RemoveCopy(temporary, copied);
    return why;
  }
  return {};
}

}  // namespace platform
