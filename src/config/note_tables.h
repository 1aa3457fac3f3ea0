// SPDX-License-Identifier: GPL-2.0-or-later
// The constant note tables of the program: note names and letters by pitch
// class, the natural notes below each top note, key signatures, and the staff
// steps and signs of every pitch class. Pitch class 0 is F, and the classes fall
// chromatically like the key-frame positions: F, E, D#, D, C#, C, B, A#, A, G#, G, F#.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace config {

constexpr int kPitchClasses = 12;
constexpr int kLetters = 7;
constexpr int kKeyCount = 10;  // key indexes of a tune: C, F, Bb, Eb, Ab, G, A, E, D, Gb

// Glyph kinds of a written note (also the signs of a key signature).
constexpr uint8_t kGlyphSharp = 1;
constexpr uint8_t kGlyphNatural = 2;  // also every control row
constexpr uint8_t kGlyphFlat = 3;

// Natural kinds: which accidentals a natural note's letter can take.
constexpr uint8_t kNaturalWithSharp = 3;  // C and F
constexpr uint8_t kNaturalWithFlat = 4;   // E and B
constexpr uint8_t kNaturalWithBoth = 5;   // D, G and A

// By pitch class; the first character is the note's letter, 'n' marks a natural.
inline constexpr std::array<std::string_view, kPitchClasses> kNoteNames = {
    "Fn", "En", "D#", "Dn", "C#", "Cn", "Bn", "A#", "An", "G#", "Gn", "F#"};

// Letters falling in pitch from F.
inline constexpr std::string_view kLetterOrder = "FEDCBAG";

// Row: the top note's pitch class. The semitones below the top note of the 7
// natural notes that follow it downwards (the top note itself when natural).
inline constexpr uint8_t kDiatonicOffsets[kPitchClasses][kLetters] = {
    {0, 1, 3, 5, 6, 8, 10},   // F
    {0, 2, 4, 5, 7, 9, 11},   // E
    {1, 3, 4, 6, 8, 10, 11},  // D#
    {0, 2, 3, 5, 7, 9, 10},   // D
    {1, 2, 4, 6, 8, 9, 11},   // C#
    {0, 1, 3, 5, 7, 8, 10},   // C
    {0, 2, 4, 6, 7, 9, 11},   // B
    {1, 3, 5, 6, 8, 10, 11},  // A#
    {0, 2, 4, 5, 7, 9, 10},   // A
    {1, 3, 4, 6, 8, 9, 11},   // G#
    {0, 2, 3, 5, 7, 8, 10},   // G
    {1, 2, 4, 6, 7, 9, 11},   // F#
};

// The natural kind of each natural note of the row above.
inline constexpr uint8_t kNaturalKinds[kPitchClasses][kLetters] = {
    {3, 4, 5, 3, 4, 5, 5},  // F: F E D C B A G
    {4, 5, 3, 4, 5, 5, 3},  // E: E D C B A G F
    {5, 3, 4, 5, 5, 3, 4},  // D#: D C B A G F E
    {5, 3, 4, 5, 5, 3, 4},  // D
    {3, 4, 5, 5, 3, 4, 5},  // C#: C B A G F E D
    {3, 4, 5, 5, 3, 4, 5},  // C
    {4, 5, 5, 3, 4, 5, 3},  // B: B A G F E D C
    {5, 5, 3, 4, 5, 3, 4},  // A#: A G F E D C B
    {5, 5, 3, 4, 5, 3, 4},  // A
    {5, 3, 4, 5, 3, 4, 5},  // G#: G F E D C B A
    {5, 3, 4, 5, 3, 4, 5},  // G
    {3, 4, 5, 3, 4, 5, 5},  // F#: F E D C B A G
};

// Row: key index; columns in the letter order F, E, D, C, B, A, G; signs as glyph kinds.
inline constexpr uint8_t kKeySignatures[kKeyCount][kLetters] = {
    {2, 2, 2, 2, 2, 2, 2},  // C
    {2, 2, 2, 2, 3, 2, 2},  // F
    {2, 3, 2, 2, 3, 2, 2},  // B flat
    {2, 3, 2, 2, 3, 3, 2},  // E flat
    {2, 3, 3, 2, 3, 3, 2},  // A flat
    {1, 2, 2, 2, 2, 2, 2},  // G
    {1, 2, 2, 1, 2, 2, 1},  // A
    {1, 2, 1, 1, 2, 2, 1},  // E
    {1, 2, 2, 1, 2, 2, 2},  // D
    {2, 3, 3, 2, 3, 3, 3},  // G flat
};

// By pitch class: staff steps counted down from the F of the same octave (7 is
// the F below), and the glyph kind, when black notes are written as sharps or as flats.
inline constexpr uint8_t kSharpStep[kPitchClasses] = {0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};
inline constexpr uint8_t kSharpSign[kPitchClasses] = {2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1};
inline constexpr uint8_t kFlatStep[kPitchClasses] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
inline constexpr uint8_t kFlatSign[kPitchClasses] = {2, 2, 3, 2, 3, 2, 2, 3, 2, 3, 2, 3};

// The letter of a key-frame position (any position, by its pitch class).
constexpr char NoteLetter(int position) {
  return kNoteNames[position % kPitchClasses][0];
}

// The place (0 to 6) of a letter in "FEDCBAG"; 0 for anything else.
constexpr int LetterIndex(char letter) {
  size_t at = kLetterOrder.find(letter);
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

namespace detail {

constexpr uint8_t KindOfLetter(char letter) {
  if (letter == 'C' || letter == 'F') return kNaturalWithSharp;
  if (letter == 'E' || letter == 'B') return kNaturalWithFlat;
  return kNaturalWithBoth;
}

// Each row of offsets must name 7 naturals, one per letter in falling order
// starting at the top note's letter, and the kinds must match those letters.
constexpr bool NaturalTablesAgree() {
  for (int top = 0; top < kPitchClasses; ++top) {
    int letter = LetterIndex(NoteLetter(top));
    for (int j = 0; j < kLetters; ++j) {
      int pc = (top + kDiatonicOffsets[top][j]) % kPitchClasses;
      if (kNoteNames[pc][1] != 'n') return false;
      if (NoteLetter(pc) != kLetterOrder[(letter + j) % kLetters]) return false;
      if (kNaturalKinds[top][j] != KindOfLetter(NoteLetter(pc))) return false;
    }
  }
  return true;
}

// A sharp spelling keeps the note's own letter; a flat spelling takes the letter
// above a black note; both steps lie within the octave below the F.
constexpr bool SignTablesAgree() {
  for (int pc = 0; pc < kPitchClasses; ++pc) {
    bool black = kNoteNames[pc][1] == '#';
    if (kSharpStep[pc] % kLetters != LetterIndex(NoteLetter(pc))) return false;
    if (kSharpSign[pc] != (black ? kGlyphSharp : kGlyphNatural)) return false;
    if (kFlatSign[pc] != (black ? kGlyphFlat : kGlyphNatural)) return false;
    if (kFlatStep[pc] != (black ? kSharpStep[pc] - 1 : kSharpStep[pc])) return false;
  }
  return true;
}

}  // namespace detail

static_assert(detail::NaturalTablesAgree(), "diatonic offsets and natural kinds disagree");
static_assert(detail::SignTablesAgree(), "sharp and flat steps disagree with the note names");

}  // namespace config
