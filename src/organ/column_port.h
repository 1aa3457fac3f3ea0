// Column records on the organ port: packing a column into the port bytes,
// playing a bar, the lead-in and stop columns.
#pragma once
#include <array>
#include <cstdint>

namespace organ {

using ColumnBytes = std::array<uint8_t, 15>;

struct PackedColumn {
  ColumnBytes Packed{};    // the used positions side by side from byte 0 bit 0
  ColumnBytes PortBytes{}; // packed bytes N - 1 down to 0; the first N are sent
};

PackedColumn PackColumn(const ColumnBytes& column);
void SendPortByte(uint8_t value);
void PlayBar(int bar);  // columns 0 to 47 of the work bar, at bar's clock ticks
void SendLeadIn();
void SendStop();

}  // namespace organ
