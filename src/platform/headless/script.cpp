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

bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptEvent>& events,
                 std::string& error) {
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    size_t space = line.find(' ');
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::vector<std::string> words;
    {
      std::stringstream ss(rest);
      std::string w;
      while (ss >> w) words.push_back(w);
    }
    ScriptEvent e;
    e.line = static_cast<int>(n + 1);
    long long a = 0, b = 0;
    bool ok = true;
    if (verb == "key") {
      ok = words.size() == 1 && KeyBytes(words[0], e.keys);
      if (!ok && rest == " ") ok = KeyBytes(" ", e.keys);
    } else if (verb == "type") {
      ok = !rest.empty() && PcBytes(rest, e.keys);
    } else if (verb == "move" || verb == "click") {
      ok = words.size() == (verb == "move" ? 2u : 3u) && Number(words[0], a, kMostPixels) &&
           Number(words[1], b, kMostPixels);
      e.kind = ScriptEvent::Kind::Move;
      e.x = static_cast<int>(a);
      e.y = static_cast<int>(b);
      if (ok && verb == "click") {
        uint16_t buttons = 0;
        ok = Buttons(words[2], buttons);
        if (ok) {
          events.push_back(e);
          ScriptEvent press = e, release = e;
          press.kind = ScriptEvent::Kind::Press;
          press.buttons = buttons;
          release.kind = ScriptEvent::Kind::Release;
          release.buttons = buttons;
          events.push_back(press);
          events.push_back(release);
          continue;
        }
      }
    } else if (verb == "press" || verb == "release") {
      e.kind = verb == "press" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release;
      ok = words.size() == 1 && Buttons(words[0], e.buttons);
    } else if (verb == "dump" || verb == "png") {
      e.kind = verb == "dump" ? ScriptEvent::Kind::Dump : ScriptEvent::Kind::Png;
      e.file = rest;
      ok = !rest.empty();
    } else if (verb == "wait-port") {
      e.kind = ScriptEvent::Kind::WaitPort;
      ok = words.size() == 1 && Number(words[0], e.count, kMostPortBytes);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "script line " + std::to_string(n + 1) + " cannot be read: " + lines[n];
      return false;
    }
    events.push_back(std::move(e));
  }
  return true;
}

}  // namespace platform
