// SPDX-License-Identifier: GPL-2.0-or-later
// Headless scripts: one input event a line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An event as a reader of the script sees it.
struct ScriptEvent {
  enum class Kind : uint8_t { Keys, Move, Press, Release, Dump, Png, WaitPort } kind = Kind::Keys;
  std::vector<uint8_t> keys;  // Keys: PC key bytes, all queued at once
  int x = 0, y = 0;           // Move
  uint16_t buttons = 0;       // Press, Release
  std::string file;           // Dump, Png
  long long count = 0;        // WaitPort
  int line = 0;               // where it stands in the script
};

// The same event as a run keeps it: 16 bytes, its key bytes or file name in
// the script's pool, so that the longest script allowed (16 MiB, nearly three
// million lines) fits in some 50 MB.
struct CompactEvent {
  ScriptEvent::Kind kind = ScriptEvent::Kind::Keys;
  uint16_t buttons = 0;  // Press, Release
  uint32_t line = 0;
  // Keys, Dump, Png: where their bytes begin in the pool (high half) and how
  // many (low half); Move: x (high half) and y; WaitPort: the count.
  uint64_t word = 0;
};

struct Script {
  std::vector<CompactEvent> events;
  std::string pool;
};

inline std::string_view PoolBytes(const Script& script, const CompactEvent& e) {
  return std::string_view(script.pool).substr(e.word >> 32, e.word & 0xFFFFFFFFu);
}
inline int EventX(const CompactEvent& e) {
  return static_cast<int>(e.word >> 32);
}
inline int EventY(const CompactEvent& e) {
  return static_cast<int>(e.word & 0xFFFFFFFFu);
}
inline long long EventCount(const CompactEvent& e) {
  return static_cast<long long>(e.word);
}

// Reads a script's text (lines ended by LF, a CR before it dropped); false and
// a message naming the line when one cannot be read.
bool ParseScript(std::string_view text, Script& script, std::string& error);

// Reads script lines; false and a message naming the line when one cannot be read.
bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptEvent>& events,
                 std::string& error);

}  // namespace platform
