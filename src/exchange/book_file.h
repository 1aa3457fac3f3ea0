// SPDX-License-Identifier: GPL-2.0-or-later
// APrint's book file (.book): XML in the virtual book namespace of 2016
// (older files in those of 2014 and 2012), the scale with its typed tracks,
// the holes in microseconds and the annotations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/scale_record.h"
#include "exchange/xml_tree.h"

namespace exchange {

// The namespace of a year's format ("" for a year that has none).
std::string BookNamespace(int year);

// A hole ending later than this is damage, not music: a day of playing.
constexpr long long kLongestBookMicros = 24LL * 3600 * 1000000;
// Problems named one by one before the rest are only counted.
constexpr size_t kMostNamedProblems = 20;

// The book a document's tree holds. False, with the reason in error, when
// the tree is not a book at all; otherwise its damage in report (holes on
// tracks the scale lacks, negative or huge times, unreadable numbers,
// unknown elements counted): the holes read are the sound ones.
bool ReadBook(const XmlElement& root, Book& book, ReadReport& report, std::string& error);
// The same from the file's bytes, through the XML reader.
bool ReadBookFile(const std::vector<uint8_t>& bytes, Book& book, ReadReport& report,
                  std::string& error);

// The book as a 2016 .book document, UTF-8.
std::string WriteBook(const Book& book);

}  // namespace exchange
