// TUNEWERK.CON: the organ configuration record on disk.
#pragma once
#include <cstdint>

namespace config {

constexpr const char* kConfigFileName = "TUNEWERK.CON";

// 0 when the record was read (a short file fills the front of it), else the
// code of the failed open, after "TUNEWERK.CON not found" for 5 seconds.
int LoadConfiguration();
// Files the record; on an error its text, "NotFiled" and a key wait.
void SaveConfiguration();

}  // namespace config
