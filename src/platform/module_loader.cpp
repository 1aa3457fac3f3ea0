// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a shared module beside the executable and finding its entry.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "platform/build_info.h"

namespace platform {

namespace {

// Modules stay open for the whole run: their code may be running until exit.
std::map<std::string, void*>& OpenModules() {
  static std::map<std::string, void*> modules;
  return modules;
}

}  // namespace

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<size_t>(length));
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  return folder.substr(0, slash == 0 ? 1 : slash);
}

// The folder is the resolved one of /proc/self/exe, so the parent of a
// folder is the text before its last slash.
std::string FolderFromProgram(const std::string& programFolder, const std::string& relative) {
  std::string base = programFolder == "/" ? "" : programFolder;
  std::string rest = relative;
  while (rest == ".." || rest.rfind("../", 0) == 0) {
    const size_t slash = base.rfind('/');
    base = slash == std::string::npos ? "" : base.substr(0, slash);
    rest.erase(0, rest.size() > 2 ? 3 : 2);
  }
  return rest.empty() ? (base.empty() ? "/" : base) : base + "/" + rest;
}

// Where a module may lie: beside the program (a build folder), or in the
// folder of the modules when it is installed (PREFIX/bin/tunewerk and, as
// the build was configured, PREFIX/lib/tunewerk/tunewerk-*.so or the like).
std::vector<std::string> ModuleCandidates(const std::string& folder, const std::string& fileName) {
  const std::string base = folder == "/" ? "" : folder;
  return {base + "/" + fileName, FolderFromProgram(folder, kModulesFromProgram) + "/" + fileName};
}

void* OpenModuleEntry(const std::string& fileName, const char* entrySymbol, std::string& error) {
  const std::string folder = ExecutableFolder();
  if (folder.empty()) {
    error = "cannot find the folder of the program, where " + fileName + " belongs";
    return nullptr;
  }
  const std::vector<std::string> candidates = ModuleCandidates(folder, fileName);
  std::string path = candidates.front();
  for (const std::string& candidate : candidates) {
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      path = candidate;
      break;
    }
  }
  void*& handle = OpenModules()[path];
  if (!handle) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      error = "the module " + fileName + " is missing: it belongs beside the program, as " +
              candidates[0] + ", or with the installed program, as " + candidates[1] +
              "; neither is there";
      return nullptr;
    }
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "cannot load " + path + ": " + (why ? why : "unknown reason");
      return nullptr;
    }
  }
  dlerror();
  void* entry = dlsym(handle, entrySymbol);
  if (!entry) {
    error = path + " is not a module of this program (no " + entrySymbol + ")";
    return nullptr;
  }
  return entry;
}

}  // namespace platform
