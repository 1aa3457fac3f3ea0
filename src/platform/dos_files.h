// Files with DOS semantics in the working folder (and drive A): names matched
// without regard to case, every failure a DOS result code that the next check
// reads and clears, and replaced files written to a temporary file first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DosFile {
  int fd = -1;
  bool writing = false;
  bool failed = false;      // a write failed: the file is not put in place
  std::string path;         // the file's own name on disk
  std::string tempPath;     // while writing: where the bytes go until Close
  std::vector<uint8_t> buffer;  // read-ahead for byte and line reads
  size_t bufferPos = 0;
  bool endOfFile = false;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // a file still open for writing is abandoned: the old file stays
};

// Each operation sets the pending code on failure; while a code is pending,
// the operations do nothing (as with checking turned off in the run-time library).
void OpenRead(DosFile& file, std::string_view name);
void Create(DosFile& file, std::string_view name);  // Close puts it in place
size_t ReadBytes(DosFile& file, uint8_t* bytes, size_t count);  // short: code 100
bool ReadLine(DosFile& file, std::string& line);  // false, no code, at the end
void WriteBytes(DosFile& file, const uint8_t* bytes, size_t count);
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
// without regard to case, as the folder holds them.
std::vector<std::string> FindFiles(std::string_view pattern);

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
