// SPDX-License-Identifier: GPL-2.0-or-later
// The safe save: a temporary file beside the place, locked while it has a
// name, synced, and renamed over the name.
#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/dos_files.h"

namespace platform {

void (*gTempNamedHookForTest)() = nullptr;
bool gNamedTempOnlyForTest = false;

namespace {

constexpr const char* kTempPrefix = ".tunewerk-";
constexpr size_t kTempRandomLength = 6;  // as mkstemp's XXXXXX
constexpr int kNameAttempts = 100;

int Refuse(SafeSave& save, int code, const std::string& why) {
  save.why = why;
  return code;
}

int FailWithErrno(SafeSave& save, int error) {
  return Refuse(save, DosCodeFor(error, true), std::strerror(error));
}

mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Whether the name still leads to the open file: the clean-up may have
// removed a temporary file that was not locked yet.
bool NameLeadsTo(const std::string& path, int fd) {
  struct stat named {
  }, open{};
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

std::string RandomTempName() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = kTempPrefix;
  for (size_t i = 0; i < kTempRandomLength; ++i) name += kLetters[pick(random)];
  return name;
}

constexpr const char* kOwnFds = "/proc/self/fd";

// A nameless file in the folder, locked at once: nothing can open it before
// it has a name, so it is never seen unlocked. -1 where the file system has
// no nameless files, or they could not be named (no /proc).
int CreateNamelessLocked(const std::string& folder) {
  // Whether /proc is there is asked once a run: it does not come and go.
  static const bool ownFdsThere = access(kOwnFds, X_OK) == 0;
  if (!ownFdsThere) return -1;
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The nameless file linked under a temporary name beside its place, still
// locked. 0 or an errno value.
int NameNameless(SafeSave& save) {
  const std::string self = std::string(kOwnFds) + "/" + std::to_string(save.fd);
  const std::string folder = FolderOf(save.path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = folder + "/" + RandomTempName();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      save.tempPath = temp;
      if (gTempNamedHookForTest) gTempNamedHookForTest();
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Without nameless files: the file is made under its name and then locked. A
// clean-up that came in between and removed it is noticed (the name no longer
// leads to the file), and another file is made; once locked and still named,
// no clean-up removes it.
int CreateNamedLocked(const std::string& folder, std::string& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temp = folder + "/" + kTempPrefix + std::string(kTempRandomLength, 'X');
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (gTempNamedHookForTest) gTempNamedHookForTest();
    if (flock(fd, LOCK_EX) == 0 && NameLeadsTo(temp, fd)) return fd;
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

bool WriteProtected(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

SafeSave::~SafeSave() {
  AbandonSave(*this);
}

bool IsTempFileName(const std::string& name) {
  const size_t prefix = std::strlen(kTempPrefix);
  if (name.size() != prefix + kTempRandomLength || name.compare(0, prefix, kTempPrefix) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<long>(prefix), name.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; });
}

bool RemoveTempFileIfLeft(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // A run that is writing the file holds its lock; and the name must still be
  // the file that was locked, not a new one made under it meanwhile.
  const bool removed =
      flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(path, fd) && unlink(path.c_str()) == 0;
  close(fd);
  return removed;
}

int BeginSave(SafeSave& save, const std::string& path) {
  AbandonSave(save);
  save.why.clear();
  save.path = path;
  struct stat st {};
  mode_t mode = NewFileMode();
  bool replaces = false;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Refuse(save, 5, "it is a folder");
    if (!S_ISREG(st.st_mode))
      return Refuse(save, 5, "it is not a regular file (a FIFO, a device or a socket)");
    if (WriteProtected(st)) return Refuse(save, 5, "the file is read-only");
    mode = st.st_mode & 0777;
    replaces = true;
  } else if (errno != ENOENT) {
    return FailWithErrno(save, errno);
  }
  const std::string folder = FolderOf(path);
  struct stat folderStat {};
  if (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    return Refuse(save, 3, "its folder does not exist");
  if (WriteProtected(folderStat)) return Refuse(save, 5, "its folder is read-only");

  std::string temp;
  int fd = gNamedTempOnlyForTest ? -1 : CreateNamelessLocked(folder);
  save.nameless = fd >= 0;
  if (fd < 0) fd = CreateNamedLocked(folder, temp);
  if (fd < 0) return FailWithErrno(save, errno);
  // The old file's owner and group where the user may give them.
  if (replaces && fchown(fd, st.st_uid, st.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Then the new file is the user's own.
  }
  fchmod(fd, mode);
  save.fd = fd;
  save.tempPath = temp;
  return 0;
}

int SaveWrite(SafeSave& save, const void* bytes, size_t count) {
  if (save.fd < 0) return Refuse(save, 6, "the file is not open");
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t n = write(save.fd, at, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailWithErrno(save, errno);
    }
    at += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

int SaveSeek(SafeSave& save, long long place) {
  if (save.fd < 0) return Refuse(save, 6, "the file is not open");
  if (lseek(save.fd, static_cast<off_t>(place), SEEK_SET) < 0) return FailWithErrno(save, errno);
  return 0;
}

int FinishSave(SafeSave& save) {
  if (save.fd < 0) return Refuse(save, 6, "the file is not open");
  int code = 0;
  if (fsync(save.fd) != 0) {
    code = FailWithErrno(save, errno);
  } else if (save.nameless) {
    if (const int error = NameNameless(save)) code = FailWithErrno(save, error);
  }
  // Renamed while still locked, so that no clean-up sees it unlocked by its
  // temporary name.
  if (code == 0) {
    if (rename(save.tempPath.c_str(), save.path.c_str()) != 0) {
      code = FailWithErrno(save, errno);
    } else {
      save.tempPath.clear();
      NoteNameAdded(save.path);  // a name may appear in the folder
    }
  }
  AbandonSave(save);
  return code;
}

void AbandonSave(SafeSave& save) {
  if (!save.tempPath.empty()) unlink(save.tempPath.c_str());
  if (save.fd >= 0) close(save.fd);
  save.fd = -1;
  save.tempPath.clear();
  save.nameless = false;
}

int SaveFile(const std::string& path, const void* bytes, size_t count, std::string* why) {
  SafeSave save;
  int code = BeginSave(save, path);
  if (code == 0) code = SaveWrite(save, bytes, count);
  if (code == 0) code = FinishSave(save);
  if (why) *why = save.why;
  return code;
}

}  // namespace platform
