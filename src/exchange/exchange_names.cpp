// SPDX-License-Identifier: GPL-2.0-or-later
// Note names, the General MIDI percussion names and numbers of the exchange
// files.
#include "exchange/exchange_names.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace exchange {

namespace {

// The General MIDI level 1 percussion key map, codes 35 to 81.
constexpr const char* kDrumNames[] = {
    "Acoustic Bass Drum", "Bass Drum 1",     "Side Stick",     "Acoustic Snare",
    "Hand Clap",          "Electric Snare",  "Low Floor Tom",  "Closed Hi-Hat",
    "High Floor Tom",     "Pedal Hi-Hat",    "Low Tom",        "Open Hi-Hat",
    "Low-Mid Tom",        "Hi-Mid Tom",      "Crash Cymbal 1", "High Tom",
    "Ride Cymbal 1",      "Chinese Cymbal",  "Ride Bell",      "Tambourine",
    "Splash Cymbal",      "Cowbell",         "Crash Cymbal 2", "Vibraslap",
    "Ride Cymbal 2",      "Hi Bongo",        "Low Bongo",      "Mute Hi Conga",
    "Open Hi Conga",      "Low Conga",       "High Timbale",   "Low Timbale",
    "High Agogo",         "Low Agogo",       "Cabasa",         "Maracas",
    "Short Whistle",      "Long Whistle",    "Short Guiro",    "Long Guiro",
    "Claves",             "Hi Wood Block",   "Low Wood Block", "Mute Cuica",
    "Open Cuica",         "Mute Triangle",   "Open Triangle"};
constexpr int kFirstDrum = 35;
constexpr int kDrumCount = static_cast<int>(sizeof kDrumNames / sizeof kDrumNames[0]);

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<int> NoteOfName(std::string_view name, int octaveOfMiddleC) {
  name = Trimmed(name);
  if (name.size() < 2) return std::nullopt;
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const int letter = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
  if (letter < 0 || letter > 6) return std::nullopt;
  int step = kSteps[letter];
  name.remove_prefix(1);
  if (name.front() == '#') {
    ++step;
    name.remove_prefix(1);
  }
  const auto octave = WholeNumberOf(name);
  if (!octave || *octave < -2 || *octave > 12) return std::nullopt;
  const long long note = 60 + (*octave - octaveOfMiddleC) * 12 + step;
  if (note < 0 || note > 127) return std::nullopt;
  return static_cast<int>(note);
}

std::string NameOfNote(int midiNote, int octaveOfMiddleC) {
  static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
  const int below = midiNote >= 0 ? midiNote / 12 : (midiNote - 11) / 12;
  return kNames[((midiNote % 12) + 12) % 12] + std::to_string(below - 5 + octaveOfMiddleC);
}

std::string DrumTitleOf(int code) {
  if (code < kFirstDrum || code >= kFirstDrum + kDrumCount) return "";
  return kDrumNames[code - kFirstDrum];
}

std::string DrumNameOf(int code) {
  if (code < kFirstDrum || code >= kFirstDrum + kDrumCount) return "";
  std::string name;
  for (const char* c = kDrumNames[code - kFirstDrum]; *c; ++c)
    name += *c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return name;
}

std::optional<int> DrumCodeOf(std::string_view name) {
  name = Trimmed(name);
  for (int code = kFirstDrum; code < kFirstDrum + kDrumCount; ++code)
    if (SameLetters(name, DrumNameOf(code))) return code;
  const auto number = WholeNumberOf(name);
  if (number && *number >= 0 && *number <= 127) return static_cast<int>(*number);
  return std::nullopt;
}

std::optional<double> NumberOf(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Only digits, one point, a sign and an exponent: no "inf" or "nan".
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != 'e' &&
        c != 'E' && c != '+')
      return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<long long> WholeNumberOf(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string NumberText(double value) {
  // Plain decimals where they are short enough (every figure of a book),
  // which every reader takes; the shortest exponent form beyond.
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace exchange
