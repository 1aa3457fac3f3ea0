// SPDX-License-Identifier: GPL-2.0-or-later
// The field editors.
#include "screen/fields.h"

#include "platform/sound.h"
#include "platform/video.h"
#include "screen/field_help.h"
#include "screen/text.h"

namespace screen {

namespace {

constexpr uint8_t kFieldColour = 7;
constexpr uint8_t kTypedColour = 15;
constexpr uint8_t kRefusalColour = 4;
constexpr uint8_t kF2 = 60;
constexpr char kShade = static_cast<char>(kLightShade);

// The two number fields differ in width, layout, refusal mark and ending keys.
struct NumberField {
  size_t maxLength;
  bool byteField;
};

bool IsDigit(uint8_t key) {
  return key >= '0' && key <= '9';
}
bool IsPrintable(uint8_t key) {
  return key >= 32 && key <= 126;
}

// The keys that end a byte field (F2 to F10 arrive here as 2 to 10).
bool EndsByteField(uint8_t code) {
  return (code >= 1 && code <= 6) || code == kEnter || code == kEsc || code == kUp ||
         code == kLeft || code == kRight || code == kDown;
}

// An optional leading '-' and at least one digit, nothing else.
bool WholeNumber(const std::string& text, long& number) {
  size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (!IsDigit(static_cast<uint8_t>(text[at]))) return false;
    magnitude = magnitude * 10 + (text[at] - '0');
  }
  number = text[0] == '-' ? -magnitude : magnitude;
  return true;
}

void ShowNumberField(const NumberField& field, const std::string& text, int column, int row) {
  const int shades = static_cast<int>(field.byteField ? 3 : 6) - static_cast<int>(text.size());
  if (field.byteField)
    WriteAt(RepeatChar(shades, kShade) + text, column, row, kFieldColour);
  else
    WriteAt(text + RepeatChar(shades, kShade) + " ", column, row, kFieldColour);
}

void Refuse(const NumberField& field, int column, int row) {
  const std::string shade(1, kShade);
  const std::string mark = field.byteField ? shade + "no" : shade + shade + "no" + shade + shade;
  WriteAt(mark, column, row, kRefusalColour);
  platform::Sound(500);
  platform::Delay(700);
  platform::NoSound();
}

// The entry of both number fields; returns the key that ended it.
uint8_t EditNumberField(const NumberField& field, int16_t& value, int column, int row,
                        int16_t helpTopic, int16_t least, int16_t greatest) {
  for (;;) {
    // Each try starts from the value: the first digit typed replaces it.
    std::string text = std::to_string(value);
    bool typedIn = false;
    uint8_t ending = 0;
    while (ending == 0) {
      ShowNumberField(field, text, column, row);
      const uint8_t key = ReadKey();
      if (key == 0) {
        const uint8_t scan = ReadKey();
        if (scan == kF1) {
          ShowHelp(helpTopic);
        } else if (field.byteField) {
          const uint8_t code = scan >= kF2 && scan <= kF10 ? scan - kF2 + 2 : scan;
          if (EndsByteField(code)) ending = code;
        }
      } else if (IsDigit(key) || key == '-') {
        if (!typedIn) {
          text.clear();
          typedIn = true;
        }
        if (text.size() < field.maxLength) text += static_cast<char>(key);
      } else if (key == kBackspace) {
        if (!text.empty()) text.pop_back();
      } else if (field.byteField ? EndsByteField(key) : key == kEnter) {
        ending = key;
      }
    }
    long number = 0;
    if (WholeNumber(text, number) && number >= least && number <= greatest) {
      value = static_cast<int16_t>(number);
      return ending;
    }
    Refuse(field, column, row);
  }
}

}  // namespace

void EditNumber(int16_t& value, int column, int row, int16_t helpTopic, int16_t least,
                int16_t greatest) {
  EditNumberField(NumberField{kNumberFieldMax, false}, value, column, row, helpTopic, least,
                  greatest);
}

uint8_t EditByte(uint8_t& value, int column, int row, int16_t helpTopic, int16_t least,
                 int16_t greatest) {
  int16_t number = value;
  const uint8_t ending = EditNumberField(NumberField{kByteFieldMax, true}, number, column, row,
                                         helpTopic, least, greatest);
  value = static_cast<uint8_t>(number);
  return ending;
}

void EditText(std::string& text, int column, int row, int16_t helpTopic) {
  if (text.size() > kTextFieldMax) text.resize(kTextFieldMax);
  bool typedIn = false;
  for (;;) {
    WriteAt(RepeatChar(kTextFieldMax, kShade), column, row, kFieldColour);
    // The space in front blanks the cell before the field.
    if (column > 0)
      WriteAt(" " + text, column - 1, row, kTypedColour);
    else
      WriteAt(text, column, row, kTypedColour);
    // A full field keeps the cursor on its last character, the one a further
    // character replaces.
    if (text.size() == kTextFieldMax) platform::BiosSetCursor(column + kTextFieldMax - 1, row);
    const uint8_t key = ReadKey();
    if (IsPrintable(key)) {
      if (!typedIn) {
        text.clear();
        typedIn = true;
      }
      if (text.size() == kTextFieldMax) text.pop_back();
      text += static_cast<char>(key);
    } else if (key == kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key == 0) {
      if (ReadKey() == kF1) ShowHelp(helpTopic);
    } else if (key == kEnter || key == kEsc) {
      return;
    }
  }
}

void EditChar(uint8_t& character, int column, int row, int16_t helpTopic) {
  for (;;) {
    WriteAt(std::string(1, static_cast<char>(character)), column, row, kTypedColour);
    const uint8_t key = ReadKey();
    if (IsPrintable(key)) {
      character = key;
      return;
    }
    if (key == kEnter) return;
    if (key == 0 && ReadKey() == kF1) ShowHelp(helpTopic);
  }
}

}  // namespace screen
