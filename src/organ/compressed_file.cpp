// Compressed tune files (not built yet).
#include "organ/compressed_file.h"

namespace organ {

void SaveCompressed() {}
uint8_t PlayTuneFile(bool) { return 0; }

}  // namespace organ
