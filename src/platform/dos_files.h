// SPDX-License-Identifier: GPL-2.0-or-later
// Files with DOS semantics in the working folder (and drive A): names matched
// without regard to case, every failure a DOS result code that the next check
// reads and clears, and replaced files written to a temporary file first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_save.h"

namespace platform {

struct DosFile {
  bool writing = false;
  bool failed = false;          // a write failed: the file is not put in place
  std::string path;             // the file's own name on disk
  SafeSave save;                // while writing: the bytes on their way to path
  long long wholeSize = 0;      // a file read: its size on disc (more than buffer when cut)
  std::vector<uint8_t> buffer;  // a file read: all its bytes; a file written: bytes not yet out
  size_t bufferPos = 0;
  bool endOfFile = false;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // a file still open for writing is abandoned: the old file stays
};

// Each operation sets the pending code on failure; while a code is pending,
// the operations do nothing (as with checking turned off in the run-time library).
//
// Names: blanks at the end of the base name (before the dot) and at the end
// of the whole name are dropped, as DOS drops them ("PAD     .exp" is
// PAD.exp). A name with a control character, a path separator, a wildcard or
// a leading dot is refused with code 3; "A:" names drive A (code 152 when no
// drive A was given, 15 for any other drive).
//
// Only regular files are read: anything else (a folder, a pipe, a device) is
// code 5, and a file larger than ReadLimitFor its name is code 8 (it is not
// taken into memory). The whole file is read when it is opened, except a
// music file (.exp): any music file opens, with its first ReadLimitFor bytes
// (more than a full bar store), so that a tune longer than the store still
// gives its header and first bars. FileSize is what can be read; WholeSize
// the size on disc.
void OpenRead(DosFile& file, std::string_view name);
long long WholeSize(DosFile& file);
bool IsMusicFileName(std::string_view name);  // a name ending in .exp
// The safe save (safe_save.h): Close puts the new file in place by renaming
// it over the old name, so a failed write never destroys the old file. The
// new file keeps the mode bits of the file it replaces; a hard or symbolic
// link at the name is replaced by the new file (other links keep the old
// contents, and nothing outside the working folder changes); a read-only
// file, a folder or anything but a regular file is code 5.
void Create(DosFile& file, std::string_view name);
// A file a command writes and the program never reads back, named on its
// command line: a name of the working folder (as Create takes it), or, with a
// '/' in it, a path as given; through the same safe save.
void CreateOutput(DosFile& file, const std::string& output);
// Whether CreateOutput would replace a regular file that is there.
bool OutputExists(const std::string& output);
size_t ReadBytes(DosFile& file, uint8_t* bytes, size_t count);  // short: code 100
bool ReadLine(DosFile& file, std::string& line);                // false, no code, at the end
void WriteBytes(DosFile& file, const uint8_t* bytes, size_t count);
// A file being written: the next bytes go at `place` (at most what has been
// written so far), for a header filled in at the end.
void SeekWrite(DosFile& file, long long place);
void WriteText(DosFile& file, std::string_view text);
void WriteLine(DosFile& file, std::string_view text);  // text and CR LF
bool AtEnd(DosFile& file);
void Rewind(DosFile& file);  // back to the first byte of a file open for reading
long long FileSize(DosFile& file);
void Close(DosFile& file);
void DeleteFile(std::string_view name);
void RenameFile(std::string_view from, std::string_view to);
// True when both paths exist and are one file on disk (links followed), as
// when drive A is the working folder itself.
bool SameFile(const std::string& a, const std::string& b);

// The names in the working folder that match a DOS pattern such as "*.exp",
// without regard to case, as the folder holds them: regular files only, no
// name that begins with a dot.
std::vector<std::string> FindFiles(std::string_view pattern);
// Whether a name matches a pattern: '*' any run of characters, '?' any one
// character, the base names and the extensions matched apart, case ignored.
// Time grows with name length times pattern length, never faster.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The most bytes a file of the system may hold to be read, by its kind. Each
// is far above what a real file of its kind holds (in brackets):
//   TUNEWERK.CON (360), Midiconv.set (249), group files .GRP (51 lines): 64 KiB
//   music files .exp and TempFile.x (230,785), compressed files .asc
//   (245,760), the list files TEMPDIRE, TEMPDIRA, TEMPDIRG (14,000), organ
//   profiles .ini (the demo's TUNEWERK.INI: 550): 1 MiB
//   documents .doc (TUNEWERK.doc: 56 KB): 4 MiB
//   MIDI files .mid and anything else: 16 MiB
long long ReadLimitFor(std::string_view name);

// Whether a name (the last part of a path) is one of the program's own files,
// which only the program's own saves may write: music .exp, compressed .asc,
// configurations .CON, settings .set, groups .GRP, MIDI files (.mid, .midi,
// .kar), documents .doc, the list files, TempFile.x and the organ profile
// TUNEWERK.INI; case ignored.
bool IsProgramFileName(std::string_view name);
// The same for a path: its own last part, and, when it exists, the last part
// of the file it leads to (a link named "out" to TUNE.exp is TUNE.exp).
bool IsProgramFilePath(const std::string& path);
// The own file of the working folder or of drive A that path is on disc,
// by whatever name (a hard link has a name and real path of its own): its
// name in its folder, or empty when path is none of them.
std::string ProgramFileAt(const std::string& path);
constexpr long long kKiB = 1024;
constexpr long long kMiB = 1024 * kKiB;

// Reads a regular file whole when it holds at most maxBytes: 0, or 2 (no such
// file), 5 (a folder, pipe or device: never opened in a way that could wait),
// 8 (larger than maxBytes) or the DOS code of the read error.
int ReadRegularFile(const std::string& path, long long maxBytes, std::vector<uint8_t>& bytes);

// A file named on a command line: a DOS name of the working folder (or "A:"
// and a name of drive A), or, with a '/' in it, a path as given, read with the
// limit of its kind (of a music file its front, as OpenRead reads it). 0 or
// the DOS code; path is where the file lies on disk, wholeSize its size.
int ReadCommandLineFile(const std::string& input, std::vector<uint8_t>& bytes, std::string& path,
                        long long* wholeSize = nullptr);

// What a name of the working folder (as ReadCommandLineFile takes it: a DOS
// name, "A:" and a name, or a path) is on disk, links followed: so that a
// file that cannot be read because it is no file says what it is.
enum class EntryKind : uint8_t { Missing, File, Folder, Other };
EntryKind KindOfEntry(const std::string& input);

// The temporary files of earlier runs that ended before they could put their
// file in place (".tunewerk-" and six letters or digits): removed from the
// working folder, unless a running program is still writing one. A
// "TempFile.x" left by a music list update cut short goes too.
void RemoveLeftoverTempFiles();

// While kept (a batch command, which runs for moments), each folder is
// scanned once for its names, and the scan serves every lookup for the whole
// command: the files the program itself writes, removes or renames there
// change the kept names as they change the folder; the clean-up's scan is the
// first. Not kept (the default: the screens, while other programs may change
// the folder), every lookup scans.
void KeepFolderScans(bool keep);
// Drops the kept scans: the next lookup scans again.
void ForgetFolderScans();
// A name that the program itself has just put in place at path (the safe
// save's rename): a kept scan of the path's folder takes it, so that the
// scan still holds. A path whose folder is not spelt as a kept folder drops
// every kept scan, as it may be one of them by another spelling.
void NoteNameAdded(const std::string& path);

// The pending result code, taken and cleared.
int TakeIoCode();
void SetIoCode(int code);
// A fresh run: no pending code, nothing written yet against --disk-space.
void ResetFileSystem();
// The DOS code for an operating-system error number.
int DosCodeFor(int osError, bool writing);

// Working folder and drive A (a folder), changeable for tests.
void SetWorkingFolder(const std::string& folder);
const std::string& WorkingFolder();

}  // namespace platform
