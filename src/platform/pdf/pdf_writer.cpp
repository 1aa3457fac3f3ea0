// SPDX-License-Identifier: GPL-2.0-or-later
// The PDF module's loader, and lp for printing a PDF.
#include "platform/pdf/pdf_writer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/module_loader.h"
#include "platform/pdf/module/pdf_module_abi.h"
#include "platform/safe_save.h"

extern char** environ;

namespace platform::pdf {

namespace {

constexpr const char* kModuleName = "tunewerk-pdf.so";

using VersionFn = int (*)();
using WriteFn = int (*)(const Document*, TunewerkPdfSink, void*, char*, size_t);

int TakeBytes(void* closure, const unsigned char* bytes, unsigned int count) {
  return SaveWrite(*static_cast<SafeSave*>(closure), bytes, count);
}

// Loaded once and kept for the run.
WriteFn LoadModule(std::string& error) {
  static WriteFn render = nullptr;
  if (render) return render;
  auto version =
      reinterpret_cast<VersionFn>(OpenModuleEntry(kModuleName, "TunewerkPdfModuleVersion", error));
  if (!version) return nullptr;
  auto entry = reinterpret_cast<WriteFn>(OpenModuleEntry(kModuleName, "TunewerkWritePdf", error));
  if (!entry || version() != kPdfModuleVersion) {
    if (entry)
      error =
          std::string("the PDF module ") + kModuleName + " belongs to another build of the program";
    return nullptr;
  }
  render = entry;
  return render;
}

// lp from the folders of PATH, or empty.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the current folder.
    const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
    const std::string candidate = folder + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

bool WritePdf(const Document& document, const std::string& path, std::string& error) {
  WriteFn render = LoadModule(error);
  if (!render) return false;
  // Through the safe save, as every file the program writes: a failed or
  // killed write never leaves half a template in place of a whole one.
  SafeSave save;
  if (BeginSave(save, path) != 0) {
    error = "cannot write " + path + ": " + save.why;
    return false;
  }
  char message[256] = "";
  if (render(&document, TakeBytes, &save, message, sizeof message) != 0) {
    error = "cannot write " + path + ": " + (save.why.empty() ? message : save.why);
    return false;
  }
  if (FinishSave(save) != 0) {
    error = "cannot write " + path + ": " + save.why;
    return false;
  }
  return true;
}

bool PrintPdf(const std::string& path, std::string& error) {
  const std::string lp = FindOnPath("lp");
  if (lp.empty()) {
    error = "lp (CUPS) is not installed, so the PDF was not printed";
    return false;
  }
  // No scaling: a template is only of use at its full size.
  std::vector<std::string> args = {"lp", "-o", "print-scaling=none", "--", path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (int rc = posix_spawn(&pid, lp.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0) {
    error = "lp could not be started: " + std::string(std::strerror(rc));
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "lp could not be waited for";
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "lp did not take the PDF (exit " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  return true;
}

}  // namespace platform::pdf
