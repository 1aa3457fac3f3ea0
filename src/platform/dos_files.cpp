// Files with DOS semantics over the operating system's files.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/platform.h"

namespace platform {

namespace {

int gIoCode = 0;
std::string gWorkingFolder = ".";
constexpr size_t kFlushSize = 64 * 1024;
long long gBytesWritten = 0;  // against the --disk-space stand-in

bool Pending() { return gIoCode != 0; }
void Fail(int code) {
  if (gIoCode == 0) gIoCode = code;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Where a DOS name lies: the folder (working folder or drive A) and the name
// as the folder spells it when a file of that name exists. 0 or a DOS code.
int Resolve(std::string_view name, std::string& folder, std::string& path, bool& exists) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  folder = gWorkingFolder;
  if (name.size() >= 2 && name[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'A') return 15;
    if (GetOptions().driveA.empty()) return 152;
    folder = GetOptions().driveA;
    name.remove_prefix(2);
  }
  if (name.empty()) return 2;
  if (name.find_first_of("/\\:") != std::string_view::npos) return 3;
  if (name == "." || name == "..") return 5;
  struct stat folderStat {};
  if (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    return folder == GetOptions().driveA ? 152 : 3;
  exists = false;
  std::string found(name);
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (EqualNoCase(entry->d_name, name)) {
        found = entry->d_name;
        exists = true;
        if (found == name) break;  // the exact spelling wins
      }
    }
    closedir(dir);
  }
  path = folder + "/" + found;
  return 0;
}

bool FlushWrites(DosFile& file) {
  size_t done = 0;
  while (done < file.buffer.size()) {
    ssize_t n = write(file.fd, file.buffer.data() + done, file.buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(DosCodeFor(errno, true));
      file.failed = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  file.buffer.clear();
  return true;
}

void Abandon(DosFile& file) {
  if (file.fd >= 0) close(file.fd);
  if (file.writing && !file.tempPath.empty()) unlink(file.tempPath.c_str());
  file.fd = -1;
  file.writing = false;
  file.tempPath.clear();
  file.buffer.clear();
  file.bufferPos = 0;
}

// The DOS read-only attribute: a file or folder with no write permission bits
// is not written, whoever runs the program.
bool WriteProtected(const struct stat& st) { return (st.st_mode & 0222) == 0; }

bool MatchPart(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i)
      if (MatchPart(pattern.substr(1), text.substr(i))) return true;
    return false;
  }
  if (text.empty()) return false;
  if (pattern[0] != '?' && std::tolower(static_cast<unsigned char>(pattern[0])) !=
                               std::tolower(static_cast<unsigned char>(text[0])))
    return false;
  return MatchPart(pattern.substr(1), text.substr(1));
}

void SplitName(std::string_view name, std::string_view& base, std::string_view& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

DosFile::~DosFile() { Abandon(*this); }

int TakeIoCode() {
  int code = gIoCode;
  gIoCode = 0;
  return code;
}

void SetIoCode(int code) { gIoCode = code; }

void ResetFileSystem() {
  gIoCode = 0;
  gBytesWritten = 0;
}

int DosCodeFor(int osError, bool writing) {
  switch (osError) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EXDEV:
      return 17;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return 101;
    default:
      return writing ? 101 : 100;
  }
}

void SetWorkingFolder(const std::string& folder) { gWorkingFolder = folder.empty() ? "." : folder; }
const std::string& WorkingFolder() { return gWorkingFolder; }

void OpenRead(DosFile& file, std::string_view name) {
  Abandon(file);
  if (Pending()) return;
  std::string folder, path;
  bool exists = false;
  if (int code = Resolve(name, folder, path, exists)) return Fail(code);
  if (!exists) return Fail(2);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(DosCodeFor(errno, false));
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return Fail(5);
  }
  // Files of the system are small: read the whole file now.
  file.buffer.clear();
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      file.buffer.clear();
      return Fail(DosCodeFor(errno, false) == 2 ? 100 : DosCodeFor(errno, false));
    }
    if (n == 0) break;
    file.buffer.insert(file.buffer.end(), chunk, chunk + n);
  }
  close(fd);
  file.fd = -1;
  file.path = path;
  file.bufferPos = 0;
  file.writing = false;
  file.endOfFile = false;
}

void Create(DosFile& file, std::string_view name) {
  Abandon(file);
  if (Pending()) return;
  std::string folder, path;
  bool exists = false;
  if (int code = Resolve(name, folder, path, exists)) return Fail(code);
  struct stat st {};
  if (exists && stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || WriteProtected(st)))
    return Fail(5);
  if (stat(folder.c_str(), &st) == 0 && WriteProtected(st)) return Fail(5);
  std::string temp = folder + "/.tunewerk-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(DosCodeFor(errno, true));
  fchmod(fd, 0644);
  file.fd = fd;
  file.writing = true;
  file.failed = false;
  file.path = path;
  file.tempPath = temp;
  file.buffer.clear();
}

size_t ReadBytes(DosFile& file, uint8_t* bytes, size_t count) {
  if (Pending()) return 0;
  if (file.writing || file.path.empty()) {
    Fail(file.writing ? 104 : 103);
    return 0;
  }
  size_t there = std::min(count, file.buffer.size() - file.bufferPos);
  std::copy_n(file.buffer.begin() + static_cast<long>(file.bufferPos), there, bytes);
  file.bufferPos += there;
  if (there < count) Fail(100);  // read past the end
  return there;
}

bool ReadLine(DosFile& file, std::string& line) {
  line.clear();
  if (Pending()) return false;
  if (file.writing || file.path.empty()) {
    Fail(file.writing ? 104 : 103);
    return false;
  }
  if (AtEnd(file)) return false;
  const auto& b = file.buffer;
  size_t& i = file.bufferPos;
  while (i < b.size() && b[i] != '\r' && b[i] != '\n' && b[i] != 0x1A) line += static_cast<char>(b[i++]);
  if (i < b.size() && b[i] == '\r') ++i;
  if (i < b.size() && b[i] == '\n') ++i;
  return true;
}

void WriteBytes(DosFile& file, const uint8_t* bytes, size_t count) {
  if (Pending()) return;
  if (!file.writing) return Fail(file.path.empty() ? 103 : 105);
  const auto& limit = GetOptions().diskSpace;
  if (limit && gBytesWritten + static_cast<long long>(count) > *limit) {
    file.failed = true;
    return Fail(101);
  }
  gBytesWritten += static_cast<long long>(count);
  file.buffer.insert(file.buffer.end(), bytes, bytes + count);
  if (file.buffer.size() >= kFlushSize) FlushWrites(file);
}

void WriteText(DosFile& file, std::string_view text) {
  WriteBytes(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void WriteLine(DosFile& file, std::string_view text) {
  WriteText(file, text);
  WriteText(file, "\r\n");
}

bool AtEnd(DosFile& file) {
  if (file.writing) return true;
  // A text file ends at its last byte or at a Ctrl-Z.
  return file.bufferPos >= file.buffer.size() || file.buffer[file.bufferPos] == 0x1A;
}

long long FileSize(DosFile& file) {
  if (file.writing) return static_cast<long long>(file.buffer.size());
  return static_cast<long long>(file.buffer.size());
}

void Close(DosFile& file) {
  if (file.writing) {
    // A file whose writing failed, or that cannot be put in place, is dropped:
    // the file that was there before stays as it was.
    bool ok = !file.failed && !Pending() && FlushWrites(file);
    if (ok && fsync(file.fd) != 0) {
      Fail(DosCodeFor(errno, true));
      ok = false;
    }
    if (ok && close(file.fd) != 0) {
      Fail(DosCodeFor(errno, true));
      ok = false;
    }
    file.fd = -1;
    if (ok && rename(file.tempPath.c_str(), file.path.c_str()) != 0) {
      Fail(DosCodeFor(errno, true));
      ok = false;
    }
    if (ok) file.tempPath.clear();
    Abandon(file);
    return;
  }
  if (file.path.empty() && !Pending()) Fail(103);
  Abandon(file);
  file.path.clear();
}

void DeleteFile(std::string_view name) {
  if (Pending()) return;
  std::string folder, path;
  bool exists = false;
  if (int code = Resolve(name, folder, path, exists)) return Fail(code);
  if (!exists) return Fail(2);
  if (unlink(path.c_str()) != 0) Fail(DosCodeFor(errno, true));
}

void RenameFile(std::string_view from, std::string_view to) {
  if (Pending()) return;
  std::string folder, path, toFolder, toPath;
  bool exists = false, toExists = false;
  if (int code = Resolve(from, folder, path, exists)) return Fail(code);
  if (!exists) return Fail(2);
  if (int code = Resolve(to, toFolder, toPath, toExists)) return Fail(code);
  if (toFolder != folder) return Fail(17);
  if (toExists && !EqualNoCase(path, toPath)) return Fail(5);
  if (rename(path.c_str(), toPath.c_str()) != 0) Fail(DosCodeFor(errno, true));
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  std::vector<std::string> names;
  std::string_view patternBase, patternExt;
  SplitName(pattern, patternBase, patternExt);
  DIR* dir = opendir(gWorkingFolder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    std::string path = gWorkingFolder + "/" + std::string(name);
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string_view base, ext;
    SplitName(name, base, ext);
    if (MatchPart(patternBase, base) && MatchPart(patternExt, ext)) names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace platform

namespace platform {
void Rewind(DosFile& file) {
  if (!file.writing) file.bufferPos = 0;
}
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {}, second {};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace platform
