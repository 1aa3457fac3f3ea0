// A whole file of the working folder written from bytes, as the commands
// write what they make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// The bytes written to the working folder's file name through the safe save.
// False with a message that names the file ("TUNE.asc: disc write error").
bool SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace files
