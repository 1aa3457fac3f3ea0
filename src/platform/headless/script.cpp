// SPDX-License-Identifier: GPL-2.0-or-later
// Reading headless scripts.
#include "platform/headless/script.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace platform {

namespace {

// Keys without a character: 0 and the PC scan code.
const std::map<std::string, uint8_t>& ScanCodes() {
  static const std::map<std::string, uint8_t> codes = {
      {"Up", 72},   {"Down", 80}, {"Left", 75}, {"Right", 77}, {"PgUp", 73},
      {"PgDn", 81}, {"Home", 71}, {"End", 79},  {"Ins", 82},   {"Del", 83},
      {"F1", 59},   {"F2", 60},   {"F3", 61},   {"F4", 62},    {"F5", 63},
      {"F6", 64},   {"F7", 65},   {"F8", 66},   {"F9", 67},    {"F10", 68}};
  return codes;
}

uint8_t AltScanCode(char letter) {
  static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int firsts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == letter) return static_cast<uint8_t>(firsts[r] + i);
  return 0;
}

// UTF-8 text to PC bytes; false if it is not UTF-8 or a character is not in
// the PC set. A NUL is refused too: the keyboard gives 0 only in front of a
// scan code, so it would make the next character a key the line never named.
bool PcBytes(const std::string& text, std::vector<uint8_t>& out) {
  std::u32string codePoints;
  if (!CodePointsOf(text, codePoints)) return false;
  for (char32_t c : codePoints) {
    if (c == 0) return false;
    const int pc = c < 128 ? static_cast<int>(c) : Cp437Of(c);
    if (pc < 0) return false;
    out.push_back(static_cast<uint8_t>(pc));
  }
  return true;
}

bool KeyBytes(const std::string& name, std::vector<uint8_t>& out) {
  static const std::map<std::string, uint8_t> named = {
      {"Enter", 13}, {"Esc", 27}, {"Backspace", 8}, {"Tab", 9}, {"Space", 32}};
  if (auto it = named.find(name); it != named.end()) {
    out.push_back(it->second);
    return true;
  }
  if (auto it = ScanCodes().find(name); it != ScanCodes().end()) {
    out.push_back(0);
    out.push_back(it->second);
    return true;
  }
  if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0 &&
      std::isupper(static_cast<unsigned char>(name[4]))) {
    out.push_back(0);
    out.push_back(AltScanCode(name[4]));
    return true;
  }
  // Ctrl+Shift+Z is Ctrl+Y, as the window gives it.
  if (name == "Ctrl+Shift+Z") {
    out.push_back(25);
    return true;
  }
  // Ctrl with a letter is the letter's control character, 1 to 26, as the
  // PC's keyboard (and the window) gives it.
  if (name.size() == 6 && name.compare(0, 5, "Ctrl+") == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    out.push_back(static_cast<uint8_t>(name[5] - 'A' + 1));
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!PcBytes(name, bytes) || bytes.size() != 1) return false;
  out.push_back(bytes[0]);
  return true;
}

bool Buttons(const std::string& text, uint16_t& buttons) {
  buttons = 0;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, '+')) {
    if (part == "left")
      buttons |= 1;
    else if (part == "right")
      buttons |= 2;
    else if (part == "middle")
      buttons |= 4;
    else
      return false;
  }
  return buttons != 0;
}

// A whole number of decimal digits, 0 to `greatest`; a number too large for
// its use is a line that cannot be read, like any other.
bool Number(const std::string& text, long long& value, long long greatest) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= greatest;
}

// Pointer positions as the mouse driver holds them: 16-bit numbers.
constexpr long long kMostPixels = 32767;
constexpr long long kMostPortBytes = std::numeric_limits<long long>::max();

}  // namespace

namespace {

// One line into the script; false when it cannot be read.
bool ParseLine(std::string_view text, uint32_t number, Script& script) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos || text[start] == '#') return true;
  const std::string line(text.substr(start));
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  std::vector<std::string> words;
  {
    std::stringstream ss(rest);
    std::string w;
    while (ss >> w) words.push_back(w);
  }
  CompactEvent e;
  e.line = number;
  // Bytes for the pool: the event's keys or file name.
  auto pooled = [&script](const auto& bytes) {
    const uint64_t at = script.pool.size();
    script.pool.append(bytes.begin(), bytes.end());
    return at << 32 | static_cast<uint64_t>(bytes.size());
  };
  long long a = 0, b = 0;
  bool ok = true;
  std::vector<uint8_t> keys;
  if (verb == "key") {
    ok = words.size() == 1 && KeyBytes(words[0], keys);
    if (!ok && rest == " ") ok = KeyBytes(" ", keys);
    e.word = pooled(keys);
  } else if (verb == "type") {
    ok = !rest.empty() && PcBytes(rest, keys);
    e.word = pooled(keys);
  } else if (verb == "move" || verb == "click") {
    ok = words.size() == (verb == "move" ? 2u : 3u) && Number(words[0], a, kMostPixels) &&
         Number(words[1], b, kMostPixels);
    e.kind = ScriptEvent::Kind::Move;
    e.word = static_cast<uint64_t>(a) << 32 | static_cast<uint64_t>(b);
    uint16_t buttons = 0;
    if (ok && verb == "click") {
      ok = Buttons(words[2], buttons);
      if (!ok) return false;
      script.events.push_back(e);
      e.kind = ScriptEvent::Kind::Press;
      e.buttons = buttons;
      script.events.push_back(e);
      e.kind = ScriptEvent::Kind::Release;
    }
  } else if (verb == "press" || verb == "release") {
    e.kind = verb == "press" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release;
    ok = words.size() == 1 && Buttons(words[0], e.buttons);
  } else if (verb == "dump" || verb == "png") {
    e.kind = verb == "dump" ? ScriptEvent::Kind::Dump : ScriptEvent::Kind::Png;
    ok = !rest.empty();
    e.word = pooled(rest);
  } else if (verb == "wait-port") {
    e.kind = ScriptEvent::Kind::WaitPort;
    ok = words.size() == 1 && Number(words[0], a, kMostPortBytes);
    e.word = static_cast<uint64_t>(a);
  } else {
    ok = false;
  }
  if (ok) script.events.push_back(e);
  return ok;
}

static_assert(sizeof(CompactEvent) == 16, "a script event stays small");

// Room for every event at once, so that the events are never copied to grow
// (a click is three events).
size_t EventsIn(std::string_view text) {
  size_t events = 1;
  for (size_t at = 0; (at = text.find('\n', at)) != std::string_view::npos; ++at) ++events;
  for (size_t at = 0; (at = text.find("click", at)) != std::string_view::npos; ++at) events += 2;
  return events;
}

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  script.events.reserve(EventsIn(text));
  uint32_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!ParseLine(line, number, script)) {
      error = "script line " + std::to_string(number) + " cannot be read: " + std::string(line);
      script = Script{};
      return false;
    }
  }
  script.pool.shrink_to_fit();
  return true;
}

bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptEvent>& events,
                 std::string& error) {
  std::string text;
  for (const std::string& line : lines) {
    // A line holding a line end would be two lines of the text: it cannot be read.
    if (line.find('\n') != std::string::npos) {
      error =
          "script line " + std::to_string(&line - lines.data() + 1) + " cannot be read: " + line;
      return false;
    }
    text += line;
    text += '\n';
  }
  Script script;
  if (!ParseScript(text, script, error)) return false;
  for (const CompactEvent& c : script.events) {
    ScriptEvent e;
    e.kind = c.kind;
    e.line = static_cast<int>(c.line);
    e.buttons = c.buttons;
    if (c.kind == ScriptEvent::Kind::Keys) {
      const std::string_view bytes = PoolBytes(script, c);
      e.keys.assign(bytes.begin(), bytes.end());
    } else if (c.kind == ScriptEvent::Kind::Dump || c.kind == ScriptEvent::Kind::Png) {
      e.file = std::string(PoolBytes(script, c));
    } else if (c.kind == ScriptEvent::Kind::Move) {
      e.x = EventX(c);
      e.y = EventY(c);
    } else if (c.kind == ScriptEvent::Kind::WaitPort) {
      e.count = EventCount(c);
    }
    events.push_back(std::move(e));
  }
  return true;
}

}  // namespace platform
