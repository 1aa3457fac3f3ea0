// SPDX-License-Identifier: GPL-2.0-or-later
// Files with DOS semantics over the operating system's files.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/options.h"

namespace platform {

namespace {

int gIoCode = 0;
std::string gWorkingFolder = ".";
constexpr size_t kFlushSize = 64 * 1024;
long long gBytesWritten = 0;  // against the --disk-space stand-in

bool Pending() {
  return gIoCode != 0;
}
void Fail(int code) {
  if (gIoCode == 0) gIoCode = code;
}

char Lower(char ch) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The name as DOS takes it: no blanks at the end of the base name or of the
// whole name. 0, or the code for a name no DOS file can have.
int NormalName(std::string_view name, std::string& normal) {
  for (char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    // Control characters (a NUL would also cut the name short), separators
    // and wildcards: a name holding one could name a file it was never meant to.
    if (byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?", ch) != nullptr) return 3;
  }
  name = DropTrailingBlanks(name);
  const size_t dot = name.find('.');
  normal = DropTrailingBlanks(name.substr(0, dot));
  if (dot != std::string_view::npos) normal += name.substr(dot);
  if (normal.empty()) return 2;
  if (normal == "." || normal == "..") return 5;
  // No base name (hidden files, our temporary files, an empty name typed
  // before an extension): no DOS file has such a name, so none is found.
  if (normal[0] == '.') return 2;
  return 0;
}

// The names in a folder as one scan found them. While a batch command runs
// (KeepFolderScans), a folder is scanned once and its names kept: the
// program's own saves, deletes and renames there change the kept names as
// they change the folder (NoteNameAdded), so that a command that writes a
// thousand files scans its folder once. The screens, which run for hours
// while other programs may change the folder, scan it at every lookup.
struct FolderScan {
  std::string folder;
  std::vector<std::string> names;
  // The places in names of each lower-case spelling, in folder order: a
  // lookup takes the same time in a folder of ten files or ten thousand.
  std::unordered_map<std::string, std::vector<size_t>> byLowerName;
};
bool gKeepScans = false;
std::vector<FolderScan> gScans;
std::vector<std::string> gScratchNames;  // a scan not kept

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower) ch = Lower(ch);
  return lower;
}

std::vector<std::string> ScanFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

void IndexScan(FolderScan& scan) {
  scan.byLowerName.clear();
  for (size_t i = 0; i < scan.names.size(); ++i)
    scan.byLowerName[LowerName(scan.names[i])].push_back(i);
}

FolderScan& KeepScan(const std::string& folder, std::vector<std::string> names) {
  gScans.push_back(FolderScan{folder, std::move(names), {}});
  IndexScan(gScans.back());
  return gScans.back();
}

FolderScan* KeptScan(const std::string& folder) {
  for (FolderScan& scan : gScans)
    if (scan.folder == folder) return &scan;
  return nullptr;
}

// The folder's names, in the order the folder gives them (kept ones with the
// program's own new names after them).
const std::vector<std::string>& FolderNames(const std::string& folder) {
  if (!gKeepScans) return gScratchNames = ScanFolder(folder);
  if (const FolderScan* scan = KeptScan(folder)) return scan->names;
  return KeepScan(folder, ScanFolder(folder)).names;
}

// The name as the folder spells it, or empty when no file has it; of several
// spellings the exact one, else the last.
std::string SpellingInFolder(const std::string& folder, const std::string& normal) {
  if (!gKeepScans) {
    std::string found;
    for (const std::string& entry : FolderNames(folder)) {
      if (!EqualNoCase(entry, normal)) continue;
      found = entry;
      if (found == normal) break;
    }
    return found;
  }
  FolderNames(folder);
  const FolderScan& scan = *KeptScan(folder);
  const auto at = scan.byLowerName.find(LowerName(normal));
  if (at == scan.byLowerName.end()) return {};
  for (size_t i : at->second)
    if (scan.names[i] == normal) return normal;
  return scan.names[at->second.back()];
}

// The folder and the name of a path (no '/': the current folder).
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kept scan that a change at path touches; null (and every kept scan
// dropped) when the path's folder is no kept folder as it is spelt, since
// it may still be one by another spelling ("sub/.." for ".").
FolderScan* ScanOfChange(const std::string& path, std::string& name) {
  std::string folder;
  SplitPath(path, folder, name);
  FolderScan* scan = KeptScan(folder);
  if (!scan) ForgetFolderScans();
  return scan;
}

void NoteNameRemoved(const std::string& path) {
  std::string name;
  FolderScan* scan = ScanOfChange(path, name);
  if (!scan) return;
  std::erase(scan->names, name);
  IndexScan(*scan);
}

// Where a DOS name lies: the folder (working folder or drive A) and the name
// as the folder spells it when a file of that name exists. 0 or a DOS code.
int Resolve(std::string_view name, std::string& folder, std::string& path, bool& exists) {
  folder = gWorkingFolder;
  if (name.size() >= 2 && name[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'A') return 15;
    if (GetOptions().driveA.empty()) return 152;
    folder = GetOptions().driveA;
    name.remove_prefix(2);
  }
  std::string normal;
  if (int code = NormalName(name, normal)) return code;
  struct stat folderStat {};
  if (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    return folder == GetOptions().driveA ? 152 : 3;
  std::string found = SpellingInFolder(folder, normal);
  exists = !found.empty();
  if (!exists) found = normal;
  path = folder + "/" + found;
  return 0;
}

bool FlushWrites(DosFile& file) {
  if (int code = SaveWrite(file.save, file.buffer.data(), file.buffer.size())) {
    Fail(code);
    file.failed = true;
    return false;
  }
  file.buffer.clear();
  return true;
}

void Abandon(DosFile& file) {
  AbandonSave(file.save);
  file.writing = false;
  file.buffer.clear();
  file.bufferPos = 0;
  file.wholeSize = 0;
}

// Glob matching without recursion: on a mismatch only the last '*' takes one
// more character, so the time is at most text length times pattern length.
bool MatchPart(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starText = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
      ++p;
      ++t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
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

DosFile::~DosFile() {
  Abandon(*this);
}

int TakeIoCode() {
  int code = gIoCode;
  gIoCode = 0;
  return code;
}

void SetIoCode(int code) {
  gIoCode = code;
}

void ResetFileSystem() {
  gIoCode = 0;
  gBytesWritten = 0;
  KeepFolderScans(false);
}

int DosCodeFor(int osError, bool writing) {
  switch (osError) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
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

void SetWorkingFolder(const std::string& folder) {
  gWorkingFolder = folder.empty() ? "." : folder;
  ForgetFolderScans();
}
const std::string& WorkingFolder() {
  return gWorkingFolder;
}

long long ReadLimitFor(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  name = DropTrailingBlanks(name);
  for (std::string_view small : {"TUNEWERK.CON", "Midiconv.set"})
    if (EqualNoCase(name, small)) return 64 * kKiB;
  for (std::string_view list : {"TEMPDIRE", "TEMPDIRA", "TEMPDIRG", "TempFile.x"})
    if (EqualNoCase(name, list)) return kMiB;
  const size_t dot = name.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (EqualNoCase(ext, "grp")) return 64 * kKiB;
  if (EqualNoCase(ext, "gamme")) return kMiB;
  if (EqualNoCase(ext, "exp") || EqualNoCase(ext, "asc") || EqualNoCase(ext, "ini")) return kMiB;
  if (EqualNoCase(ext, "doc")) return 4 * kMiB;
  return 16 * kMiB;
}

namespace {

// A regular file's bytes: all of them up to maxBytes (a larger file is code 8),
// or with frontOnly its first maxBytes whatever its size.
int ReadRegular(const std::string& path, long long maxBytes, bool frontOnly,
                std::vector<uint8_t>& bytes, long long& wholeSize) {
  bytes.clear();
  wholeSize = 0;
  // Not blocking: opening a pipe for reading would otherwise wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return DosCodeFor(errno, false);
  struct stat st {};
  int code = 0;
  if (fstat(fd, &st) != 0)
    code = DosCodeFor(errno, false);
  else if (!S_ISREG(st.st_mode))
    code = 5;
  else if (st.st_size > maxBytes && !frontOnly)
    code = 8;
  if (code == 0) {
    wholeSize = st.st_size;
    bytes.reserve(static_cast<size_t>(std::min<long long>(st.st_size, maxBytes)));
    uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        code = DosCodeFor(errno, false) == 2 ? 100 : DosCodeFor(errno, false);
        break;
      }
      if (n == 0) break;
      // A file that grows while it is read is held to the same limit.
      if (static_cast<long long>(bytes.size()) + n > maxBytes) {
        if (frontOnly) {
          bytes.insert(bytes.end(), chunk,
                       chunk + (maxBytes - static_cast<long long>(bytes.size())));
          break;
        }
        code = 8;
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
  }
  close(fd);
  if (code != 0) bytes.clear();
  wholeSize = std::max(wholeSize, static_cast<long long>(bytes.size()));
  return code;
}

}  // namespace

bool IsMusicFileName(std::string_view name) {
  name = DropTrailingBlanks(name);
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && EqualNoCase(name.substr(dot + 1), "exp");
}

bool IsProgramFileName(std::string_view name) {
  name = DropTrailingBlanks(name);
  for (std::string_view own : {"TEMPDIRE", "TEMPDIRA", "TEMPDIRG", "TempFile.x", "TUNEWERK.INI"})
    if (EqualNoCase(name, own)) return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot + 1);
  for (std::string_view own : {"exp", "asc", "con", "set", "grp", "mid", "midi", "kar", "doc"})
    if (EqualNoCase(ext, own)) return true;
  return false;
}

bool IsProgramFilePath(const std::string& path) {
  if (IsProgramFileName(path.substr(path.rfind('/') + 1))) return true;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return false;
  const std::string target = resolved;
  return IsProgramFileName(target.substr(target.rfind('/') + 1));
}

std::string ProgramFileAt(const std::string& path) {
  struct stat file {};
  // A file of one name is an own file only by that name, which
  // IsProgramFilePath reads.
  if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2) return {};
  for (const std::string& folder : {gWorkingFolder, GetOptions().driveA}) {
    struct stat place {};
    // Hard links never cross file systems.
    if (folder.empty() || stat(folder.c_str(), &place) != 0 || place.st_dev != file.st_dev)
      continue;
    for (const std::string& name : FolderNames(folder)) {
      struct stat own {};
      if (IsProgramFileName(name) && stat((folder + "/" + name).c_str(), &own) == 0 &&
          own.st_dev == file.st_dev && own.st_ino == file.st_ino)
        return name;
    }
  }
  return {};
}

int ReadRegularFile(const std::string& path, long long maxBytes, std::vector<uint8_t>& bytes) {
  long long wholeSize = 0;
  return ReadRegular(path, maxBytes, false, bytes, wholeSize);
}

int ReadCommandLineFile(const std::string& input, std::vector<uint8_t>& bytes, std::string& path,
                        long long* wholeSize) {
  bytes.clear();
  path.clear();
  long long size = 0;
  int code = 0;
  if (input.find('/') != std::string::npos) {
    path = input;
    const std::string name = input.substr(input.rfind('/') + 1);
    code = ReadRegular(input, ReadLimitFor(name), IsMusicFileName(name), bytes, size);
  } else {
    DosFile file;
    OpenRead(file, input);
    bytes.resize(static_cast<size_t>(std::max(FileSize(file), 0LL)));
    ReadBytes(file, bytes.data(), bytes.size());
    path = file.path;
    size = WholeSize(file);
    Close(file);
    code = TakeIoCode();
  }
  if (code != 0) bytes.clear();
  if (wholeSize) *wholeSize = code == 0 ? size : 0;
  return code;
}

EntryKind KindOfEntry(const std::string& input) {
  std::string path = input;
  if (input.find('/') == std::string::npos) {
    std::string folder;
    bool exists = false;
    if (Resolve(input, folder, path, exists) != 0 || !exists) return EntryKind::Missing;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

namespace {

void OpenReadUpTo(DosFile& file, std::string_view name, long long maxBytes, bool frontOnly) {
  Abandon(file);
  file.path.clear();
  if (Pending()) return;
  std::string folder, path;
  bool exists = false;
  if (int code = Resolve(name, folder, path, exists)) return Fail(code);
  if (!exists) return Fail(2);
  if (int code = ReadRegular(path, maxBytes, frontOnly, file.buffer, file.wholeSize))
    return Fail(code);
  file.path = path;
  file.bufferPos = 0;
  file.writing = false;
  file.endOfFile = false;
}

}  // namespace

void OpenRead(DosFile& file, std::string_view name) {
  OpenReadUpTo(file, name, ReadLimitFor(name), IsMusicFileName(name));
}

long long WholeSize(DosFile& file) {
  return file.wholeSize;
}

namespace {

void StartWriting(DosFile& file, const std::string& path) {
  if (int code = BeginSave(file.save, path)) return Fail(code);
  file.writing = true;
  file.failed = false;
  file.path = path;
  file.buffer.clear();
}

}  // namespace

void Create(DosFile& file, std::string_view name) {
  Abandon(file);
  if (Pending()) return;
  std::string folder, path;
  bool exists = false;
  if (int code = Resolve(name, folder, path, exists)) return Fail(code);
  StartWriting(file, path);
}

void CreateOutput(DosFile& file, const std::string& output) {
  if (output.find('/') == std::string::npos) return Create(file, output);
  Abandon(file);
  if (Pending()) return;
  StartWriting(file, output);
}

bool OutputExists(const std::string& output) {
  std::string path = output;
  if (output.find('/') == std::string::npos) {
    std::string folder;
    bool exists = false;
    if (Resolve(output, folder, path, exists) != 0 || !exists) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
  const auto start = b.begin() + static_cast<long>(i);
  const auto stop = std::find_if(start, b.end(),
                                 [](uint8_t ch) { return ch == '\r' || ch == '\n' || ch == 0x1A; });
  line.assign(start, stop);
  i = static_cast<size_t>(stop - b.begin());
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

void SeekWrite(DosFile& file, long long place) {
  if (Pending()) return;
  if (!file.writing) return Fail(file.path.empty() ? 103 : 105);
  if (!FlushWrites(file)) return;
  if (int code = SaveSeek(file.save, place)) {
    file.failed = true;
    Fail(code);
  }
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

void Rewind(DosFile& file) {
  if (!file.writing) file.bufferPos = 0;
}

long long FileSize(DosFile& file) {
  return static_cast<long long>(file.buffer.size());
}

void Close(DosFile& file) {
  if (file.writing) {
    // A file whose writing failed, or that cannot be put in place, is dropped:
    // the file that was there before stays as it was.
    const bool ok = !file.failed && !Pending() && FlushWrites(file);
    if (ok) {
      if (int code = FinishSave(file.save)) Fail(code);
    }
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
  if (unlink(path.c_str()) != 0) return Fail(DosCodeFor(errno, true));
  NoteNameRemoved(path);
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
  if (rename(path.c_str(), toPath.c_str()) != 0) return Fail(DosCodeFor(errno, true));
  NoteNameRemoved(path);
  NoteNameAdded(toPath);
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::string_view patternBase, patternExt, base, ext;
  SplitName(pattern, patternBase, patternExt);
  SplitName(name, base, ext);
  return MatchPart(patternBase, base) && MatchPart(patternExt, ext);
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  std::vector<std::string> names;
  for (const std::string& name : FolderNames(gWorkingFolder)) {
    if (name.empty() || name[0] == '.') continue;
    if (!MatchesPattern(pattern, name)) continue;
    struct stat st {};
    const std::string path = gWorkingFolder + "/" + name;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  return names;
}

void RemoveLeftoverTempFiles() {
  // The clean-up's scan is the one the lookups of a batch command then use:
  // the names it removes leave it, and a temporary file it leaves (another
  // run's, still being written) is a name no lookup matches.
  ForgetFolderScans();
  std::vector<std::string> names = ScanFolder(gWorkingFolder);
  std::erase_if(names, [](const std::string& name) {
    const std::string path = gWorkingFolder + "/" + name;
    if (IsTempFileName(name)) return RemoveTempFileIfLeft(path);
    if (!EqualNoCase(name, "TempFile.x")) return false;
    // A music list update cut short by an earlier program, which went
    // through this file; the list is now replaced in one step.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0;
  });
  if (gKeepScans) KeepScan(gWorkingFolder, std::move(names));
}

void KeepFolderScans(bool keep) {
  gKeepScans = keep;
  ForgetFolderScans();
}

void ForgetFolderScans() {
  gScans.clear();
}

void NoteNameAdded(const std::string& path) {
  std::string name;
  FolderScan* scan = ScanOfChange(path, name);
  if (!scan) return;
  std::vector<size_t>& places = scan->byLowerName[LowerName(name)];
  for (size_t i : places)
    if (scan->names[i] == name) return;
  places.push_back(scan->names.size());
  scan->names.push_back(name);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {
  }, second{};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace platform
