// SPDX-License-Identifier: GPL-2.0-or-later
// The names the exchange files give notes, drums and numbers.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// A note name ("C4", "A#3", a sharp only) read with the octave numbered so
// that octaveOfMiddleC is middle C's (60): 4 in a .gamme, 5 in a .book.
std::optional<int> NoteOfName(std::string_view name, int octaveOfMiddleC);
std::string NameOfNote(int midiNote, int octaveOfMiddleC);
constexpr int kGammeMiddleCOctave = 4;
constexpr int kBookMiddleCOctave = 5;

// The General MIDI percussion name of a code 35 to 81 as a .book writes it
// ("ACOUSTIC_SNARE"), "" for another code; the code of such a name (any
// case), or of a plain number, nullopt for neither.
std::string DrumNameOf(int code);
// The General MIDI name as the standard writes it ("Acoustic Snare"), "" for
// another code.
std::string DrumTitleOf(int code);
std::optional<int> DrumCodeOf(std::string_view name);

// Numbers as the files write them: decimal, an optional sign, blanks
// around taken off. nullopt for anything else (and for not-a-number and
// infinities).
std::optional<double> NumberOf(std::string_view text);
std::optional<long long> WholeNumberOf(std::string_view text);
// The shortest text that reads back as exactly the same number: a plain
// decimal up to 63 characters, beyond that with an exponent.
std::string NumberText(double value);

std::string_view Trimmed(std::string_view text);

}  // namespace exchange
