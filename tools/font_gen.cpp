// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: takes the glyphs of the PC character set from the packaged Linux
// console fonts (PSF1 or PSF2, gzip-compressed) through their Unicode tables and
// writes them as C++ arrays, so that the program needs no font file when it runs.
//
//   font_gen FONT_DIR OUT.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // one row byte per line, leftmost pixel in bit 7
  // Code point -> glyph. A glyph lists its own code point first and then
  // stand-ins it is also used for (the single line for a double line, an arrow
  // for a triangle); those are only taken when no font has the real drawing.
  std::map<char32_t, int> primary;
  std::map<char32_t, int> standIn;
};

// Fonts in the order they are asked for a code point. All are VGA fonts, so the
// characters keep the PC's own drawings; the later ones fill the gaps of the
// first (card suits, faces, shades and half blocks).
const char* const kFonts16[] = {"Uni2-VGA16",      "Lat15-VGA16",       "Uni1-VGA16",
                                "FullGreek-VGA16", "FullCyrSlav-VGA16", "Lat2-VGA16",
                                "Uni2-Fixed16"};
const char* const kFonts8[] = {"Uni2-VGA8",      "Lat15-VGA8",       "Uni1-VGA8",
                               "FullGreek-VGA8", "FullCyrSlav-VGA8", "Lat2-VGA8"};

// Look-alikes for code points that none of the fonts has.
const std::pair<char32_t, char32_t> kLookAlikes[] = {
    {0x25BA, 0x25B6},  // right-pointing pointer -> right-pointing triangle
    {0x25C4, 0x25C0},  // left-pointing pointer -> left-pointing triangle
    {0x263A, 0x263B},  // the two smiling faces
    {0x263B, 0x263A},  //
    {0x2219, 0x00B7},  // bullet operator -> middle dot
    {0x2022, 0x2219},  // bullet -> bullet operator
    {0x25CB, 0x25EF},  // white circle -> large circle
    {0x00A0, 0x0020},  // no-break space -> space
    {0x00DF, 0x03B2},  // sharp s and beta share the PC drawing
    {0x00B5, 0x03BC},  // micro sign -> mu
    {0x03A9, 0x2126},  // omega -> ohm sign
};

// Our own 8 x 8 drawings of the Greek letters and signs 224 to 240 and the two
// that no 8-line font has: the 8-line console fonts carry misplaced drawings
// for most of them (a sharp s for alpha, three bars for pi), so these are used
// before any font is asked.
const std::pair<char32_t, std::array<uint8_t, 8>> kOwnGlyphs8[] = {
    {0x03B1, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
    {0x0393, {0x00, 0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
    {0x03C0, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {0x03A3, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
    {0x03C3, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {0x03C4, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
    {0x03A6, {0x7E, 0x18, 0x3C, 0x66, 0x66, 0x3C, 0x18, 0x7E}},  // Phi
    {0x0398, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
    {0x03A9, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
    {0x03B4, {0x1E, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
    {0x221E, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},  // infinity
    {0x03C6, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
    {0x03B5, {0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00}},  // epsilon
    {0x2229, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {0x2261, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
    {0x20A7, {0xE0, 0x90, 0x94, 0xEE, 0x84, 0x84, 0x83, 0x00}},  // peseta sign
    {0x2310, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "font_gen: %s\n", message.c_str());
  std::exit(1);
}

std::optional<std::vector<uint8_t>> ReadGzip(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  std::string quoted;
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string command = "gzip -dc '" + quoted + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  if (pclose(pipe) != 0) return std::nullopt;
  return data;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Reads one UTF-8 code point at d[at], moving at behind it; 0 when malformed.
char32_t NextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end) {
  uint8_t b = d[at++];
  int more = 0;
  char32_t c = 0;
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) {
    c = b & 0x1F;
    more = 1;
  } else if ((b & 0xF0) == 0xE0) {
    c = b & 0x0F;
    more = 2;
  } else if ((b & 0xF8) == 0xF0) {
    c = b & 0x07;
    more = 3;
  } else {
    return 0;
  }
  for (; more > 0; --more) {
    if (at >= end || (d[at] & 0xC0) != 0x80) return 0;
    c = c << 6 | (d[at++] & 0x3F);
  }
  return c;
}

void Map(Font& font, char32_t c, int glyph, bool first) {
  (first ? font.primary : font.standIn).emplace(c, glyph);
}

std::optional<Font> LoadFont(const std::filesystem::path& dir, const std::string& name) {
  auto data = ReadGzip(dir / (name + ".psf.gz"));
  if (!data) return std::nullopt;
  const std::vector<uint8_t>& d = *data;
  Font font;
  font.name = name;
  size_t count = 0, glyphBytes = 0, offset = 0;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    uint8_t mode = d[2];
    font.width = 8;
    font.height = d[3];
    count = (mode & 0x01) ? 512 : 256;
    glyphBytes = font.height;
    offset = 4;
    if (!(mode & 0x02)) return std::nullopt;  // no Unicode table: nothing to map by
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    psf2 = true;
    offset = Le32(d, 8);
    uint32_t flags = Le32(d, 12);
    count = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    font.height = static_cast<int>(Le32(d, 24));
    font.width = static_cast<int>(Le32(d, 28));
    if (!(flags & 0x01)) return std::nullopt;
  } else {
    Fail(name + ": not a PSF font");
  }
  if (font.width != 8) return std::nullopt;  // only cells one byte wide are wanted
  size_t tableAt = offset + count * glyphBytes;
  if (tableAt > d.size()) Fail(name + ": font file is cut short");
  for (size_t g = 0; g < count; ++g) {
    const uint8_t* rows = &d[offset + g * glyphBytes];
    font.glyphs.emplace_back(rows, rows + font.height);
  }
  // The Unicode table: per glyph its code points, then sequences (ignored), then an end mark.
  size_t at = tableAt;
  for (size_t g = 0; g < count && at < d.size(); ++g) {
    bool inSequence = false;
    bool first = true;
    if (psf2) {
      while (at < d.size() && d[at] != 0xFF) {
        if (d[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        char32_t c = NextUtf8(d, at, d.size());
        if (!inSequence && c) Map(font, c, static_cast<int>(g), first);
        first = false;
      }
      ++at;
    } else {
      while (at + 1 < d.size()) {
        uint16_t v = d[at] | d[at + 1] << 8;
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) Map(font, v, static_cast<int>(g), first);
        first = false;
      }
    }
  }
  return font;
}

// Fits a glyph of another height into `height` rows: centred when smaller,
// cut evenly top and bottom when taller.
std::vector<uint8_t> FitHeight(const std::vector<uint8_t>& rows, int height) {
  std::vector<uint8_t> out(height, 0);
  int from = static_cast<int>(rows.size());
  int shift = (height - from) / 2;
  for (int y = 0; y < height; ++y) {
    int src = y - shift;
    if (src >= 0 && src < from) out[y] = rows[src];
  }
  return out;
}

std::vector<uint8_t> VisibleBox(int height) {
  std::vector<uint8_t> box(height, 0);
  int top = height / 8, bottom = height - 1 - height / 8;
  for (int y = top; y <= bottom; ++y) box[y] = (y == top || y == bottom) ? 0x7E : 0x42;
  return box;
}

std::optional<std::vector<uint8_t>> Find(const std::vector<Font>& fonts, char32_t c, int height) {
  for (const Font& f : fonts) {
    auto it = f.primary.find(c);
    if (it != f.primary.end()) return FitHeight(f.glyphs[it->second], height);
  }
  for (const Font& f : fonts) {
    auto it = f.standIn.find(c);
    if (it != f.standIn.end()) return FitHeight(f.glyphs[it->second], height);
  }
  return std::nullopt;
}

struct Table {
  int height = 0;
  std::array<std::vector<uint8_t>, 256> glyphs;
};

Table BuildTable(const std::filesystem::path& dir, const char* const* names, size_t nameCount,
                 int height) {
  std::vector<Font> fonts;
  for (size_t i = 0; i < nameCount; ++i)
    if (auto f = LoadFont(dir, names[i])) fonts.push_back(std::move(*f));
  if (fonts.empty())
    Fail("none of the " + std::to_string(height) + "-line console fonts (" + names[0] +
         ".psf.gz, ...) could be read in " + dir.string() +
         "; install the console-setup-linux package or set the CMake variable FONT_DIR");
  Table table;
  table.height = height;
  for (int ch = 0; ch < 256; ++ch) {
    char32_t c = platform::kCp437ToUnicode[ch];
    if (ch == 0 || ch == 32 || ch == 255) {
      table.glyphs[ch] = std::vector<uint8_t>(height, 0);
      continue;
    }
    std::optional<std::vector<uint8_t>> glyph;
    if (height == 8) {
      for (const auto& [code, rows] : kOwnGlyphs8)
        if (code == c) glyph = std::vector<uint8_t>(rows.begin(), rows.end());
    }
    if (!glyph) glyph = Find(fonts, c, height);
    if (!glyph) {
      for (const auto& [from, to] : kLookAlikes) {
        if (from == c && (glyph = Find(fonts, to, height))) break;
      }
    }
    if (!glyph) {
      std::fprintf(stderr, "font_gen: no %d-line glyph for character %d (U+%04X); drawing a box\n",
                   height, ch, static_cast<unsigned>(c));
      glyph = VisibleBox(height);
    }
    table.glyphs[ch] = *glyph;
  }
  return table;
}

void WriteTable(std::ofstream& out, const Table& table, const char* name) {
  out << "const uint8_t " << name << "[256][" << table.height << "] = {\n";
  for (int ch = 0; ch < 256; ++ch) {
    out << "    {";
    for (int y = 0; y < table.height; ++y) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", table.glyphs[ch][y]);
      out << (y ? ", " : "") << hex;
    }
    out << "},  // " << ch << "\n";
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_gen FONT_DIR OUT.cpp\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  if (!std::filesystem::is_directory(dir))
    Fail("console font folder " + dir.string() +
         " not found; install the console-setup-linux package or set the CMake variable FONT_DIR");
  Table big = BuildTable(dir, kFonts16, std::size(kFonts16), 16);
  Table small = BuildTable(dir, kFonts8, std::size(kFonts8), 8);

  // Written beside the target and renamed, so that a failed run leaves no half table.
  std::filesystem::path target = argv[2];
  std::filesystem::path temporary = target.string() + ".tmp";
  std::ofstream out(temporary);
  if (!out) Fail("cannot write " + temporary.string());
  out << "// Generated by font_gen from the packaged console fonts; do not edit.\n"
      << "#include \"platform/glyphs.h\"\n\nnamespace platform {\n\n";
  WriteTable(out, big, "kGlyphs8x16");
  WriteTable(out, small, "kGlyphs8x8");
  out << "}  // namespace platform\n";
  out.close();
  if (!out) Fail("cannot write " + temporary.string());
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) Fail("cannot write " + target.string() + ": " + error.message());
  return 0;
}
