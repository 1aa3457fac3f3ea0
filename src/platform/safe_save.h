// SPDX-License-Identifier: GPL-2.0-or-later
// The one way the program writes a file: the bytes go into a temporary file
// beside the file's place, are synced, and the temporary file is renamed over
// the name, so that a write that fails or is killed never leaves half a file
// where a whole one was. Music files, lists, PDFs, screen dumps and pictures
// all go through it.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct SafeSave {
  int fd = -1;
  std::string path;       // the file's place
  std::string tempPath;   // the temporary file's name, once it has one
  bool nameless = false;  // made without a name: it gets one only in FinishSave
  std::string why;        // after a failure: what went wrong, in words

  SafeSave() = default;
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;
  ~SafeSave();  // a save never finished is abandoned: the old file stays
};

// Starts a save to path. Refused (code 5) when the place is a folder, a FIFO,
// a device or anything but a regular file, or the file or its folder has no
// write permission (the DOS read-only attribute); a symbolic or hard link at
// the name is replaced by the new file, and what it names stays as it was.
// The new file gets the replaced file's mode (and owner where it can), or the
// mode the file-creation mask gives a new file. 0 or the DOS code.
//
// The temporary file is locked from the moment it has a name, so that the
// start-up clean-up of another run (RemoveLeftoverTempFiles) never takes it
// for a leftover. Where the file system can, it is made without a name and
// named only when it is complete, so that a run killed while it writes
// leaves nothing behind.
int BeginSave(SafeSave& save, const std::string& path);
int SaveWrite(SafeSave& save, const void* bytes, size_t count);
// The next bytes written go at `place` (at most what was written), as when a
// format fills in its header at the end. 0 or the DOS code.
int SaveSeek(SafeSave& save, long long place);
// Syncs the bytes to the disc and puts the file in place. 0 or the DOS code;
// on a failure the old file stays.
int FinishSave(SafeSave& save);
void AbandonSave(SafeSave& save);

// A whole file from a buffer. 0 or the DOS code; `why` says what failed.
int SaveFile(const std::string& path, const void* bytes, size_t count, std::string* why = nullptr);

// The DOS read-only attribute of a file or folder: no write permission bits
// at all. It holds for root too, who could write it anyway.
bool WriteProtected(const struct stat& st);
// The folder a path lies in: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

// The temporary files' names: ".tunewerk-" and six letters or digits.
bool IsTempFileName(const std::string& name);

// The clean-up's side of the lock: removes the temporary file at path when no
// run holds it and the name still leads to the file that was locked. True
// when it was removed.
bool RemoveTempFileIfLeft(const std::string& path);

// Test seams: a function called when a temporary file has just been given its
// name (another run's start-up could look at the folder then), and the way of
// creating it that file systems without nameless files get.
extern void (*gTempNamedHookForTest)();
extern bool gNamedTempOnlyForTest;

}  // namespace platform
