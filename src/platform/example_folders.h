// The example working folders that come with the program (the demo, the
// organ scales), and a new working folder made as a copy of them.
#pragma once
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

// Makes the folder `target` holding a copy of the regular files of the
// sources (a name in an earlier source wins over a later one). The
// copy is made under a temporary name beside `target` and renamed into place
// only when whole, and never over anything that is there. Empty, or what
// went wrong (nothing is left behind then).
std::string MakeFolderAsCopy(const std::vector<CopySource>& sources, const std::string& target);

}  // namespace platform
