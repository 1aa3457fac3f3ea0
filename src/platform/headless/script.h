// Headless scripts: one input event a line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ScriptEvent {
  enum class Kind { Keys, Move, Press, Release, Dump, Png, WaitPort } kind = Kind::Keys;
  std::vector<uint8_t> keys;  // Keys: PC key bytes, all queued at once
  int x = 0, y = 0;           // Move
  uint16_t buttons = 0;       // Press, Release
  std::string file;           // Dump, Png
  long long count = 0;        // WaitPort
  int line = 0;               // where it stands in the script
};

// Reads script lines; false and a message naming the line when one cannot be read.
bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptEvent>& events,
                 std::string& error);

}  // namespace platform
