// Column records on the organ port: the used positions of a column packed
// side by side, sent behind a duration byte.
#include "organ/column_port.h"

#include <algorithm>
#include <string>

#include "config/derived.h"
#include "platform/graphics.h"
#include "platform/ports.h"
#include "platform/video.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace organ {

namespace {

// The derived values the layout follows from; the layout is worked out again
// only when they change.
struct LayoutKey {
  uint8_t PortBytes = 0;
  std::array<uint8_t, config::kColumnBytes> Mask{};
  int16_t TopUsedNote = -1;
  uint8_t NoteSpan = 0;
  bool operator==(const LayoutKey&) const = default;
};

LayoutKey KeyOf(const config::DerivedConfig& d) {
  return LayoutKey{d.PortByteCount, d.UsedPositionMask, d.TopUsedNote, d.NoteSpan};
}

constexpr int kNoticeRow = 29;
constexpr int kNoticeWidth = 79;
constexpr uint8_t kNoticeAttr = 14;

void ShowOrganNotice();

void SendZeros(uint8_t duration) {
  SendPortByte(duration);
  for (int j = 0; j < config::gDerived.PortByteCount; ++j) SendPortByte(0);
}

// The virtual organ's word that it plays silently, on the bottom line of the
// graphics screen where the template printing says how it stands; a run
// without the screens has said it on standard error.
void ShowOrganNotice() {
  std::string notice = platform::TakeOrganNotice();
  if (notice.empty() || !platform::GraphicsStarted() ||
      platform::BiosVideoMode() == platform::kTextMode)
    return;
  notice.resize(kNoticeWidth, ' ');
  screen::WriteAt(notice, 0, kNoticeRow, kNoticeAttr);
}

}  // namespace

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

platform::OrganLayout PortLayout() {
  const config::DerivedConfig& d = config::gDerived;
  platform::OrganLayout layout;
  layout.PortBytes = std::min<int>(d.PortByteCount, config::kColumnBytes);
  int k = 0;
  for (int p = 0; p < config::kColumnPositions && k < platform::kWireBitsMax; ++p) {
    if ((d.UsedPositionMask[p / 8] & (1 << (p % 8))) == 0) continue;
    // Positions below the note span are notes, from the top used note down;
    // the controls after them stay silent.
    if (p < d.NoteSpan && d.TopUsedNote >= 0) {
      const int note = kMiddleC + kMiddleCPosition - (d.TopUsedNote + p);
      if (note >= 0 && note < platform::kMidiNotes) layout.Notes[k] = static_cast<int16_t>(note);
    }
    ++k;
  }
  return layout;
}

void SendPortByte(uint8_t value) {
  static LayoutKey key;
  static platform::OrganLayout layout;
  const LayoutKey now = KeyOf(config::gDerived);
  if (!(now == key)) {
    key = now;
    layout = PortLayout();
  }
  platform::SetOrganLayout(layout);
  platform::OrganPortSend(value);
  ShowOrganNotice();
}

void PlayBar(int bar) {
  if (bar < 1 || bar > tune::kClockTicksEntries) return;
  const uint8_t ticks = tune::ClockTicks(bar);
  const int n = config::gDerived.PortByteCount;
  for (int c = 0; c < tune::kBarColumns; ++c) {
    const PackedColumn packed = PackColumn(tune::gWorkBar[c]);
    SendPortByte(ticks);
    for (int j = 0; j < n; ++j) SendPortByte(packed.PortBytes[j]);
  }
}

void SendLeadIn() {
  SendZeros(kLeadInTicks);
}

void SendStop() {
  SendZeros(kStopTicks);
}

}  // namespace organ
