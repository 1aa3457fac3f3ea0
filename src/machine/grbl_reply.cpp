// SPDX-License-Identifier: GPL-2.0-or-later
// Reading GRBL 1.1's answers and the parts of its lines that matter to a
// stream: what stops it, and what it finishes before it answers.
#include "machine/grbl_reply.h"

#include <cctype>
#include <cstdlib>

namespace machine {

namespace {

bool Code(std::string_view text, int& code) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  code = value;
  return true;
}

}  // namespace

GrblReply ParseGrblReply(std::string_view line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
    line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
    line.remove_prefix(1);
  GrblReply reply;
  if (line == "ok") {
    reply.Kind = GrblReplyKind::Ok;
  } else if (line.rfind("error:", 0) == 0 && Code(line.substr(6), reply.Code)) {
    reply.Kind = GrblReplyKind::Error;
  } else if (line.rfind("ALARM:", 0) == 0 && Code(line.substr(6), reply.Code)) {
    reply.Kind = GrblReplyKind::Alarm;
  } else if (line.size() >= 2 && line.front() == '<' && line.back() == '>') {
    reply.Kind = GrblReplyKind::Status;
    const std::string_view body = line.substr(1, line.size() - 2);
    reply.State = std::string(body.substr(0, body.find('|')));
  } else if (line.rfind("Grbl ", 0) == 0) {
    reply.Kind = GrblReplyKind::Greeting;
  }
  return reply;
}

std::string GrblAlarmText(int code) {
  static const char* const kTexts[] = {
      "",
      "hard limit triggered",
      "soft limit: the move lies past the machine's travel",
      "reset while in motion",
      "probe fail: not in the expected state",
      "probe fail: no contact",
      "homing fail: reset during the cycle",
      "homing fail: safety door opened",
      "homing fail: pull-off did not clear the limit switch",
      "homing fail: no limit switch found",
  };
  return code >= 1 && code <= 9 ? kTexts[code] : "";
}

std::string GrblErrorText(int code) {
  switch (code) {
    case 1: return "a word without its letter";
    case 2: return "a number it cannot read";
    case 3: return "a $ command it does not know";
    case 5: return "homing is not enabled ($22)";
    case 8: return "a $ command taken only when idle";
    case 9: return "locked out in an alarm: home the machine or unlock it ($X)";
    case 11: return "a line too long for it";
    case 15: return "past the machine's travel";
    case 20: return "a command it does not know";
    case 22: return "no feed rate set";
    case 33: return "a move it cannot make";
    default: return "";
  }
}

namespace {

// Calls word(letter, number) for each G and M word of the line outside its
// comments (G38.2 and the like left out), and for a system command ('$', 0)
// at its start.
template <typename Word>
void ForEachCommand(std::string_view line, Word word) {
  bool inParen = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    if (inParen) {
      inParen = ch != ')';
      continue;
    }
    if (ch == '(') {
      inParen = true;
      continue;
    }
    if (ch == ';') return;
    if (ch == '$') return word('$', 0);
    if (ch != 'M' && ch != 'G') continue;
    size_t j = i + 1;
    while (j < line.size() && line[j] == ' ') ++j;
    const size_t digits = j;
    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
    if (j == digits) continue;
    const int number = std::atoi(std::string(line.substr(digits, j - digits)).c_str());
    i = j - 1;
    if (j < line.size() && line[j] == '.') continue;
    word(ch, number);
  }
}

}  // namespace

bool AnswersWhenDone(std::string_view line, int& spindle) {
  bool done = false;
  ForEachCommand(line, [&](char letter, int number) {
    if (letter == '$') {
      done = true;
    } else if (letter == 'G') {
      done = done || number == 4;
    } else if (number == 3 || number == 4 || number == 5) {
      done = done || number != spindle;
      spindle = number;
    } else if (number <= 2 || number == 30 || (number >= 7 && number <= 9) || number >= 100) {
      done = true;
    }
  });
  return done;
}

bool PausesProgram(std::string_view line) {
  bool pause = false;
  ForEachCommand(line, [&](char letter, int number) {
    pause = pause || (letter == 'M' && (number == 0 || number == 1));
  });
  return pause;
}

char RealTimeByteIn(std::string_view line) {
  for (char ch : line) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == kStatusQuery || ch == kFeedHold || ch == kCycleStart || byte == 0x18 ||
        byte >= 0x80 || (byte < 0x20 && ch != '\t'))
      return ch;
  }
  return 0;
}

}  // namespace machine
