// SPDX-License-Identifier: GPL-2.0-or-later
// A whole file written from bytes, as the commands write what they make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// The bytes written through the safe save to a file named on the command
// line: a name of the working folder, or, with a '/' in it, a path as given
// (the command has checked which it may take). False with a message that
// names the file ("TUNE.asc: disc write error").
bool SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace files
