// SPDX-License-Identifier: GPL-2.0-or-later
// Template lines and the printer's filled sequences.
#include "printing/template_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace printing {

namespace {

std::string Decimal(long value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

}  // namespace

std::string FillSequence(std::string_view sequence, std::string_view decimal,
                         std::string_view raw) {
  std::string text(sequence);
  if (size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, decimal);
  if (size_t comma = text.find(','); comma != std::string::npos) text.replace(comma, 1, raw);
  return text;
}

std::string FillVerticalSequence(std::string_view sequence, int16_t spacingFactor) {
  const char raw = static_cast<char>(spacingFactor & 0xFF);
  return FillSequence(sequence, Decimal(spacingFactor, 3), std::string_view(&raw, 1));
}

std::string FillHorizontalSequence(std::string_view sequence, uint16_t w) {
  const char raw[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  return FillSequence(sequence, Decimal(w, 6), std::string_view(raw, 2));
}

std::string TemplateLine(const organ::ColumnBytes& packed, int columnBytes, int usedKeys,
                         const std::array<int16_t, 120>& keyPositions) {
  std::string line(static_cast<size_t>(std::max(usedKeys, 0)), ' ');
  int n = 0;
  for (int k = 0; k < columnBytes && k < static_cast<int>(packed.size()); ++k) {
    for (int bit = 0; bit < 8; ++bit) {
      ++n;
      if ((packed[k] >> bit & 1) == 0) continue;
      const int at = keyPositions[n - 1];
      if (at >= 1 && at <= static_cast<int>(line.size())) line[at - 1] = kHoleMark;
    }
  }
  return line;
}

std::string CutLine(std::string_view line, int keyplateHoles) {
  std::string cut(line.substr(0, static_cast<size_t>(std::max(keyplateHoles, 0))));
  cut += kMarginMark;
  return cut;
}

int HolePosition(int i, int keyplateHoles, int holeWidthFactor) {
  if (i == 0 || keyplateHoles <= 0) return 0;
  return static_cast<int>(std::round(static_cast<double>(i) / keyplateHoles * holeWidthFactor));
}

uint16_t PositionValue(int i, int len, const config::OrganConfig& config) {
  const int holes = config.KeyplateHoles;
  const int factor = config.HoleWidthFactor;
  int w = HolePosition(i, holes, factor);
  if (config.HorizontalSpacingMode == 'R') w -= HolePosition(i - 1, holes, factor);
  w += config.LeftMarginMark;
  if (i == len) w += config.RightMarginMark;
  return static_cast<uint16_t>(w);
}

std::string InitBytes(const config::OrganConfig& config) {
  if (config.PrinterInitSeq.empty()) return "";
  return kEscape + config.PrinterInitSeq;
}

std::string VerticalBytes(const config::OrganConfig& config) {
  return kEscape + FillVerticalSequence(config.VerticalSpacingSeq, config.RollSpacingFactor);
}

std::string LineBytes(std::string_view cutLine, const config::OrganConfig& config) {
  std::string bytes(1, kMarginMark);
  const int len = static_cast<int>(cutLine.size());
  for (int i = 1; i <= len; ++i) {
    bytes += kEscape;
    bytes += FillHorizontalSequence(config.HorizontalSpacingSeq, PositionValue(i, len, config));
    bytes += cutLine[i - 1];
  }
  bytes += "\r\n";
  return bytes;
}

}  // namespace printing
