// SPDX-License-Identifier: GPL-2.0-or-later
// The list files of music, compressed and group files: one 12-character list
// item a line, written at every start from the working folder.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace files {

constexpr size_t kListItemSize = 12;
constexpr size_t kListItemsMax = 1000;

// The list files as start-up writes them; the pickers name them in mixed case
// ("TempDirE"), which opens the same files.
constexpr std::string_view kMusicList = "TEMPDIRE";
constexpr std::string_view kCompressedList = "TEMPDIRA";
constexpr std::string_view kGroupList = "TEMPDIRG";

// The list item of a file name: the base name padded with blanks so that the
// dot stands at the 9th place, then blanks to 12 characters.
std::string ListItemOf(std::string_view name);

// The list items for the names of the working folder that match the pattern:
// names the system cannot hold left out, at most the first 1000 the folder
// gives, in upper case, sorted by character code, each name once.
std::vector<std::string> ListItemsFor(std::string_view pattern);

// Puts a line at the head of a list file at once, so that a file saved for
// the first time in a run can be picked without a new start; a list that
// names the file already (in any case, padded or not) is left as it is, and
// so is a list that cannot be read or written, without a word.
void AddToListHead(std::string_view listFileName, std::string_view line);

// Writes the list file for the pattern. A list that cannot be written is given
// up without a word (the old list, if any, stays).
void BuildFileList(std::string_view listFileName, std::string_view pattern);

}  // namespace files
