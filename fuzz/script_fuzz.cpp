// SPDX-License-Identifier: GPL-2.0-or-later
// The headless script reader, and the events it gives applied to a machine
// that reads keys and the mouse until the script is used up. Also the UTF-8
// decoder under it: what it accepts is UTF-8 in its shortest form.
#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::u32string codePoints;
  if (platform::CodePointsOf(text, codePoints)) {
    std::string again;
    for (char32_t c : codePoints) {
      fuzzing::Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a code point is a character");
      again += Utf8(c);
    }
    fuzzing::Require(again == text, "accepted text is shortest-form UTF-8");
  }

  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::vector<platform::ScriptEvent> events;
  std::string error;
  if (!platform::ParseScript(lines, events, error)) {
    fuzzing::Require(error.rfind("script line ", 0) == 0, "a refused script names its line");
    return 0;
  }
  for (const platform::ScriptEvent& e : events) {
    fuzzing::Require(e.x >= 0 && e.x <= 32767 && e.y >= 0 && e.y <= 32767, "pointer positions fit");
    if (e.kind == platform::ScriptEvent::Kind::Keys) {
      // A 0 is always followed by a scan code: it comes from a named key.
      for (size_t i = 0; i < e.keys.size(); ++i)
        if (e.keys[i] == 0)
          fuzzing::Require(i + 1 < e.keys.size(), "a 0 is followed by its scan code");
    }
  }
  // The lines that write files would write where they name: only the events
  // that give input are applied here.
  std::vector<std::string> input;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto kind = events[i].kind;
    if (kind != platform::ScriptEvent::Kind::Dump && kind != platform::ScriptEvent::Kind::Png)
      input.push_back(lines[static_cast<size_t>(events[i].line - 1)]);
  }
  fuzzing::FreshRun(input);
  try {
    for (int turn = 0; turn < 100000; ++turn) {
      int x, y;
      uint16_t buttons;
      platform::MouseRead(x, y, buttons);
      while (platform::KeyPressed()) platform::ReadKey();
    }
  } catch (const platform::ScriptUsedUp&) {
  }
  return 0;
}
