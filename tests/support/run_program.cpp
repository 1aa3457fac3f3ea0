// SPDX-License-Identifier: GPL-2.0-or-later
// End-to-end runs of the real program.
#include "run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

std::u32string FromUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

std::string ToUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string Dump::Text(int column, int row, int length) const {
  if (row < 0 || row >= static_cast<int>(rows.size())) return "";
  return ToUtf8(rows[row].substr(column, length));
}

std::string Dump::Row(int row) const {
  return Text(0, row, 80);
}

int Dump::Attr(int column, int row) const {
  if (row < 0 || row >= static_cast<int>(attrs.size())) return -1;
  return std::stoi(attrs[row].substr(column * 2, 2), nullptr, 16);
}

bool Dump::Shows(const std::string& utf8) const {
  for (size_t r = 0; r < rows.size(); ++r)
    if (Row(static_cast<int>(r)).find(utf8) != std::string::npos) return true;
  return false;
}

Dump ParseDump(const std::string& text) {
  Dump dump;
  std::istringstream in(text);
  std::string line;
  std::getline(in, dump.header);
  int section = 0;
  while (std::getline(in, line)) {
    if (line == "--") {
      ++section;
      continue;
    }
    switch (section) {
      case 0:
        dump.rows.push_back(FromUtf8(line));
        break;
      case 1:
        dump.attrs.push_back(line);
        break;
      case 2:
        dump.texts.push_back(line);
        break;
      default:
        dump.tones.push_back(line);
        break;
    }
  }
  return dump;
}

namespace {

// The program started in the folder's working folder, its output into the
// two files; the process id.
pid_t Spawn(const TempFolder& folder, const std::vector<std::string>& args,
            const std::string& outPath, const std::string& errPath,
            const std::vector<std::pair<std::string, std::string>>& env, bool clearDisplay) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.work.c_str()) != 0) _exit(126);
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
      _exit(126);
    if (clearDisplay) unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY");
    for (auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    std::string binary = TUNEWERK_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

pid_t StartProgram(const TempFolder& folder, const std::vector<std::string>& args) {
  return Spawn(folder, args, "/dev/null", "/dev/null", {}, false);
}

Spawned SpawnProgram(const TempFolder& folder, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env,
                     bool clearDisplay) {
  Spawned program;
  program.outPath = (folder.root / "stdout.txt").string();
  program.errPath = (folder.root / "stderr.txt").string();
  program.pid = Spawn(folder, args, program.outPath, program.errPath, env, clearDisplay);
  return program;
}

int WaitProgram(const Spawned& program) {
  int status = 0;
  waitpid(program.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult RunProgramRaw(const TempFolder& folder, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env,
                        bool clearDisplay) {
  const Spawned program = SpawnProgram(folder, args, env, clearDisplay);
  RunResult result;
  result.exitCode = WaitProgram(program);
  result.out = TempFolder::ReadPath(program.outPath);
  result.err = TempFolder::ReadPath(program.errPath);
  return result;
}

RunResult RunProgram(const TempFolder& folder, const std::vector<std::string>& script,
                     const std::vector<std::string>& args) {
  const auto scriptPath = folder.root / "script.txt";
  const auto dumpPath = folder.root / "dump.txt";
  {
    std::ofstream out(scriptPath);
    for (const auto& line : script) out << line << "\n";
  }
  std::filesystem::remove(dumpPath);
  std::vector<std::string> all = {"--headless", "--script", scriptPath.string(), "--dump",
                                  dumpPath.string()};
  all.insert(all.end(), args.begin(), args.end());
  RunResult result = RunProgramRaw(folder, all);
  result.dumpText = TempFolder::ReadPath(dumpPath);
  result.dump = ParseDump(result.dumpText);
  return result;
}

std::string SourcePath(const std::string& relative) {
  return std::string(TUNEWERK_SOURCE_DIR) + "/" + relative;
}

}  // namespace testsupport
