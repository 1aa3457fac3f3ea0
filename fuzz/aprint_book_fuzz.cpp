// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing APrint .book files through libxml2 under the XML module's rules:
// any bytes are refused with a reason or read into a book whose every hole
// lies on a track of its scale within a day, with at most the named
// problems and their count; and what the writer makes of that book reads
// back into the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/book_file.h"
#include "exchange/xml_module/xml_module_abi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  exchange::XmlElement root;
  std::string error;
  if (!exchange::BuildXmlTree(TunewerkReadXml, bytes, root, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  exchange::Book book;
  exchange::ReadReport report;
  if (!exchange::ReadBook(root, book, report, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (report.Problems.size() > exchange::kMostNamedProblems + 1) std::abort();
  for (const exchange::Hole& h : book.Holes) {
    if (h.Timestamp < 0 || h.Length < 0) std::abort();
    if (h.Timestamp + h.Length > exchange::kLongestBookMicros) std::abort();
    if (!exchange::FindTrack(book.Scale, h.Track) || h.Track >= book.Scale.TrackCount) std::abort();
  }
  const std::string written = exchange::WriteBook(book);
  const std::vector<uint8_t> again(written.begin(), written.end());
  exchange::XmlElement root2;
  exchange::Book back;
  exchange::ReadReport report2;
  if (!exchange::BuildXmlTree(TunewerkReadXml, again, root2, error)) std::abort();
  if (!exchange::ReadBook(root2, back, report2, error)) std::abort();
  if (back.Holes.size() != book.Holes.size()) std::abort();
  if (exchange::WriteBook(back) != written) std::abort();
  return 0;
}
