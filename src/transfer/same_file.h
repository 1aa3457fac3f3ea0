// SPDX-License-Identifier: GPL-2.0-or-later
// Whether two names lead to one file on disk: drive A may be the working
// folder itself, and then the other organ's files are this organ's.
#pragma once
#include <string>
#include <string_view>

namespace transfer {

// The file on disk that a name of the working folder (or "A:" name) opens,
// empty when there is none. Leaves no result code pending.
std::string PathOf(std::string_view dosName);

// True when both paths exist and are the same file (links followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace transfer
