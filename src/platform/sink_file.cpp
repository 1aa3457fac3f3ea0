// SPDX-License-Identifier: GPL-2.0-or-later
// The file of a byte sink: what may be written as one, at start-up and when
// its first byte comes, and the lock that keeps it to one run.
#include "platform/sink_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/run_files.h"
#include "platform/safe_save.h"

namespace platform {

namespace {

constexpr int kSinkFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISBLK(mode)) return "a block device";
  return "not a file";
}

// Why a sink may not write a file, with the errno value it stands for; no
// error when it may.
struct Refusal {
  int error = 0;
  std::string why;
};

// The file as the sink found it: link tells that the name is a symbolic
// link to it, made that this run has just made it.
Refusal FileRefusal(const struct stat& st, bool link, bool made) {
  if (S_ISCHR(st.st_mode)) return {};
  if (link)
    return {ENODEV, "a link to " +
                        std::string(S_ISREG(st.st_mode) ? "a file" : KindOf(st.st_mode)) +
                        ", not to a device: name the file itself"};
  if (!S_ISREG(st.st_mode))
    return {ENODEV, std::string(KindOf(st.st_mode)) + ", not a character device or regular file"};
  if (st.st_nlink > 1)
    return {EACCES, "a file with " + std::to_string(st.st_nlink) +
                        " names (hard links), which the bytes would all replace: give a file of "
                        "its own"};
  if (!made && WriteProtected(st)) return {EACCES, "the file is read-only"};
  return {};
}

// A new file is made only where the safe save would make one.
Refusal FolderRefusal(const std::string& path) {
  struct stat folder {};
  if (stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return {ENOENT, "its folder does not exist"};
  if (WriteProtected(folder)) return {EACCES, "its folder is read-only"};
  return {};
}

constexpr const char* kHeld = "another run of TUNEWERK is writing it";

// A write lock on the whole file, held by this open file until it is
// closed. False only when another open file holds one; a file system
// without locks leaves the file unlocked.
bool Lock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// Whether another open file holds the lock, found without taking it, so
// that a look from a run's start-up never fails another run's first byte.
bool HeldElsewhere(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// The name opened as it is, or through a link when it is one (link set).
int OpenName(const std::string& path, bool& link) {
  int fd = open(path.c_str(), kSinkFlags | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    link = true;
    fd = open(path.c_str(), kSinkFlags);  // nothing is made at a link's end
  }
  return fd;
}

int Refuse(int fd, const Refusal& refusal, std::string& why) {
  if (fd >= 0) close(fd);
  why = refusal.why;
  return -refusal.error;
}

int RefuseErrno(int fd, std::string& why) {
  return Refuse(fd, {errno, std::strerror(errno)}, why);
}

// The program's own files and the run's inputs are never written by a sink.
bool NotAFileOfTheRun(const std::string& named, const std::string& path, const Options& o,
                      std::string& why) {
  const RunFile file = FileOfTheRun(path, o);
  switch (file.kind) {
    case RunFile::Kind::None:
      return true;
    case RunFile::Kind::OwnName:
      why = named +
            " is one of TUNEWERK's own files (music, compressed, configuration, settings, group, "
            "MIDI, document or list file), which the bytes would replace: give a device or a "
            "file of another name";
      break;
    case RunFile::Kind::OwnFile:
      why = named + " is " + file.name +
            " by another name (a hard link), one of TUNEWERK's own files, which the bytes would "
            "replace: give a device or a file of its own";
      break;
    case RunFile::Kind::Input:
      why = named + " is " + file.name + ", which this run reads: give a device or another file";
      break;
  }
  return false;
}

}  // namespace

int OpenSinkFile(const std::string& path, bool truncate, std::string& why) {
  // Non-blocking, so that a FIFO without a reader cannot hang the program
  // and a device's handshake can be waited for with the window alive. A file
  // it makes is a new name in its folder: kept scans no longer hold.
  ForgetFolderScans();
  bool link = false;
  bool made = false;
  int fd = OpenName(path, link);
  if (fd < 0 && errno == ENOENT && !link) {
    if (const Refusal refusal = FolderRefusal(path); refusal.error) return Refuse(-1, refusal, why);
    fd = open(path.c_str(), kSinkFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    made = fd >= 0;
    // Made by another program meanwhile: taken as a file that was there.
    if (fd < 0 && errno == EEXIST) fd = OpenName(path, link);
  }
  if (fd < 0) return RefuseErrno(-1, why);
  struct stat st {};
  if (fstat(fd, &st) != 0) return RefuseErrno(fd, why);
  if (const Refusal refusal = FileRefusal(st, link, made); refusal.error)
    return Refuse(fd, refusal, why);
  if (!S_ISREG(st.st_mode)) return fd;
  // Locked before it is emptied: the stream of a run that holds it stays whole.
  if (!Lock(fd)) return Refuse(fd, {EBUSY, kHeld}, why);
  if (truncate && ftruncate(fd, 0) != 0) return RefuseErrno(fd, why);
  return fd;
}

bool SinkPathUsable(const char* option, const std::string& path, const Options& options,
                    bool newMayHaveOwnName, std::string& why) {
  if (path.empty()) return true;
  const std::string named = std::string(option) + " " + path;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      why = named + ": " + std::strerror(errno);
      return false;
    }
    if (!newMayHaveOwnName && !NotAFileOfTheRun(named, path, options, why)) return false;
    const Refusal refusal = FolderRefusal(path);
    if (refusal.error) why = named + ": " + refusal.why;
    return refusal.error == 0;
  }
  const bool link = S_ISLNK(st.st_mode);
  if (link && stat(path.c_str(), &st) != 0) {
    why = named + ": a link that leads to no file, not to a device: name the file itself";
    return false;
  }
  if (S_ISCHR(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode)) {
    why = named + " is " + KindOf(st.st_mode) + ": give a character device or a regular file";
    return false;
  }
  if (!NotAFileOfTheRun(named, path, options, why)) return false;
  if (const Refusal refusal = FileRefusal(st, link, false); refusal.error) {
    why = named + ": " + refusal.why;
    return false;
  }
  // Opened for writing as the first byte will open it, but not emptied.
  const int fd = open(path.c_str(), kSinkFlags | O_NOFOLLOW);
  if (fd < 0) {
    why = named + ": " + std::strerror(errno);
    return false;
  }
  const bool held = HeldElsewhere(fd);
  close(fd);
  if (held) why = named + ": " + kHeld + ": give another file, or wait until that run ends";
  return !held;
}

}  // namespace platform
