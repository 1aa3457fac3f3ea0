// Column records on the organ port: the used positions of a column packed
// side by side, sent behind a duration byte.
#include "organ/column_port.h"

#include "config/derived.h"

namespace organ {

PackedColumn PackColumn(const ColumnBytes& column) {
  PackedColumn result;
  const config::DerivedConfig& d = config::gDerived;
  const int n = d.PortByteCount;
  int k = 0;
  uint8_t o = 1;
  for (int s = 0; s < config::kColumnBytes && k < n; ++s) {
    for (uint8_t m = 1; m != 0 && k < n; m = static_cast<uint8_t>(m << 1)) {
      if ((d.UsedPositionMask[s] & m) == 0) continue;
      if (column[s] & m) result.Packed[k] |= o;
      o = static_cast<uint8_t>(o << 1);
      if (o == 0) {
        o = 1;
        ++k;
      }
    }
  }
  for (int j = 0; j < n; ++j) result.PortBytes[j] = result.Packed[n - 1 - j];
  return result;
}

// Sending is not built yet.
void SendPortByte(uint8_t) {}
void PlayBar(int) {}
void SendLeadIn() {}
void SendStop() {}

}  // namespace organ
