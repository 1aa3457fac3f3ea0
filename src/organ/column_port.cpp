// Column records on the organ port (not built yet).
#include "organ/column_port.h"

namespace organ {

PackedColumn PackColumn(const ColumnBytes&) { return {}; }
void SendPortByte(uint8_t) {}
void PlayBar(int) {}
void SendLeadIn() {}
void SendStop() {}

}  // namespace organ
