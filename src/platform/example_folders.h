// SPDX-License-Identifier: GPL-2.0-or-later
// The example working folders that come with the program (the demo, the
// organ scales), and a new working folder made as a copy of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The folder of an example ("demo", "organs/20-note"): examples/ beside the
// build folder of the program in the source tree, or the data folder of an
// installed program (PREFIX/share/tunewerk/, as the build was configured).
// Empty when neither is a folder.
std::string FindExampleFolder(const std::string& relative);

// A folder to copy from: the named regular files, or all when none are named.
struct CopySource {
  std::string Folder;
  std::vector<std::string> Names;
};

// A file made by the program for a new folder: its name and its bytes.
struct MadeFile {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

// Makes the folder `target` holding the made files and a copy of the
// regular files of the sources (a made file, and a name in an earlier
// source, wins over a later one). The copy is
// made as ".tunewerk-new.PID" beside `target` (the copy's leftovers there
// removed first) and renamed into place only when whole, and never over
// anything that is there. Empty, or what went wrong (nothing is left behind
// then).
std::string MakeFolderAsCopy(const std::vector<CopySource>& sources, const std::string& target,
                             const std::vector<MadeFile>& made = {});

// Whether a name is that of a copy under way: ".tunewerk-new.PID", or
// ".NAME.tunewerk-new.PID" as earlier versions named it; the process number
// in pid.
bool IsNewFolderCopyName(const std::string& name, long& pid);

// The copies in `folder` that runs stopped half way left behind: the folders
// of IsNewFolderCopyName whose process no longer runs, removed with all they
// hold (links inside are removed, never followed). Each removal is said on
// standard error.
void RemoveLeftoverCopies(const std::string& folder);

}  // namespace platform
