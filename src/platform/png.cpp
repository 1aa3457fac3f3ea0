// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures of the screen: 8-bit RGB, rows unfiltered, the rows deflated
// by the system's zlib (a 640 x 480 screen of few colours takes some 9 KB).
#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/render.h"
#include "platform/safe_save.h"

namespace platform {

namespace {

// Builds the whole PNG in memory and hands it to SaveFile in one piece. WritePng lays the pixels
// out as rows, ZlibStored wraps them, and PutChunk frames each part with its length, type and
// checksum. The checksum table is made once, on first use.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Pass 0 to begin, or an earlier result to continue it: the inversions at both ends cancel out
// between calls.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
  const auto& table = CrcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  // An index, not a pointer, since the inserts may move the buffer. The checksum starts here: it
  // covers type and data, not the length.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32(0, &out[typeAt], 4 + data.size()));
}

// The zlib stream of the raw bytes in stored blocks, with its Adler-32 check.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // Runs at least once, so that empty input still gets its final block.
  do {
    // The length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
    const size_t size = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + size == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size >> 8));
    // The length again with its bits inverted, as the format demands: 4465 is stored as 71 11,
    // then 8E EE.
    out.push_back(static_cast<uint8_t>(~size));
    out.push_back(static_cast<uint8_t>(~size >> 8));
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + size);
    at += size;
  } while (at < raw.size());
  // Both sums stay below 65521, so each fits its half of the result.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(out, b << 16 | a);
  return out;
}

// zlib is opened when the first picture is written, so that a run that writes
// none never loads it (the window's libraries have it loaded already). Null
// when the library is not there.
decltype(&::compress2) Compressor() {
  static const auto compress = [] {
    void* zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    return zlib ? reinterpret_cast<decltype(&::compress2)>(dlsym(zlib, "compress2")) : nullptr;
  }();
  return compress;
}

// The zlib stream of the raw bytes, deflated; in stored blocks when zlib is
// missing or fails, so that a picture is always written.
std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& raw) {
  if (const auto compress = Compressor()) {
    // deflate's own bound for its worst case: stored blocks and the wrapper.
    uLongf size = raw.size() + raw.size() / 1000 + (raw.size() >> 12) + 64;
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION) == Z_OK) {
      out.resize(size);
      return out;
    }
  }
  return ZlibStored(raw);
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height)
    return false;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(picture.height) * (1 + 3 * picture.width));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // filter type: none
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      raw.push_back(static_cast<uint8_t>(c >> 16));
      raw.push_back(static_cast<uint8_t>(c >> 8));
      raw.push_back(static_cast<uint8_t>(c));
    }
  }
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(picture.width));
  PutBe32(header, static_cast<uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", ZlibStream(raw));
  PutChunk(file, "IEND", {});

  return SaveFile(path, file.data(), file.size()) == 0;
}

}  // namespace platform
