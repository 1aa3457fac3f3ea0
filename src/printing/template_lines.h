// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes of a punching template, worked out from their inputs alone: the
// printer's sequences with their values filled in, the template line of a
// column, the position value of every character across the paper.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/organ_config.h"
#include "organ/column_port.h"

namespace printing {

constexpr char kEscape = 27;
constexpr char kHoleMark = '0';
constexpr char kMarginMark = '.';

// The first '.' becomes the value as decimal text right-aligned in width
// characters; then, in the text as it stands, the first ',' becomes raw.
std::string FillSequence(std::string_view sequence, std::string_view decimal, std::string_view raw);
// The vertical sequence for a spacing factor: 3 characters, one byte.
std::string FillVerticalSequence(std::string_view sequence, int16_t spacingFactor);
// The horizontal sequence for a position value: 6 characters, then the
// value's low byte and high byte.
std::string FillHorizontalSequence(std::string_view sequence, uint16_t w);

// A column's line before the keyplate cut: usedKeys blanks, and a hole mark at
// character KeyPositions[n] (1-based) for the n-th packed bit that is set,
// walking packed bytes 0 to columnBytes - 1, bits 0 to 7. A key position
// outside the line marks nothing.
std::string TemplateLine(const organ::ColumnBytes& packed, int columnBytes, int usedKeys,
                         const std::array<int16_t, 120>& keyPositions);
// The first keyplateHoles characters (all of a shorter line) and the
// right-hand mark after them.
std::string CutLine(std::string_view line, int keyplateHoles);

// p(i): i / keyplateHoles x holeWidthFactor to the nearest integer, halves
// away from zero; p(0) = 0.
int HolePosition(int i, int keyplateHoles, int holeWidthFactor);
// w for character i (1 to len) of a cut line of len characters: absolute or
// relative, with the left margin mark, and the right one on the last.
uint16_t PositionValue(int i, int len, const config::OrganConfig& config);

// What goes to the printer once before the lines: the initialisation
// sequence (when there is one) and the filled vertical sequence, each behind
// an escape character.
std::string InitBytes(const config::OrganConfig& config);
std::string VerticalBytes(const config::OrganConfig& config);
// A whole cut line as it goes to the printer when nothing fails: the
// left-hand mark, each character behind its positioning sequence, CR LF.
std::string LineBytes(std::string_view cutLine, const config::OrganConfig& config);

}  // namespace printing
