// SPDX-License-Identifier: GPL-2.0-or-later
// The DXF module: writes a cut drawing through dxflib as a DXF of AutoCAD
// 2000 in millimetres, with the layers CUT (red), FOLD (blue), TEXT
// (black/white) and MARKS (green) that laser and CNC software map to cut,
// score, engrave and leave. Built as tunewerk-dxf.so and loaded only when a
// DXF is made.
#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/cut/module/cut_module_abi.h"
#include "platform/cut/module/cut_order.h"

namespace {

using platform::cut::Drawing;
using platform::cut::Layer;
using platform::cut::Shape;

// dxflib's ASCII writer, but into the sink instead of a file of its own: the
// program puts the bytes in place itself, through its one safe save.
// dxflib writes the objects without their owners, which a reader must then
// repair: every object of the OBJECTS section gets the dictionary that
// lists it as its owner (the root dictionary, the first, has none).
class SinkWriter : public DL_WriterA {
 public:
  SinkWriter(TunewerkCutSink sink, void* context)
      : DL_WriterA("", DL_VERSION_2000), sink_(sink), context_(context) {}

  void dxfReal(int gc, double value) const override {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    // No more decimals than the value needs, as dxflib writes them.
    char* end = text + std::strlen(text);
    while (end > text + 2 && end[-1] == '0' && end[-2] != '.') --end;
    *end = 0;
    if (std::strcmp(text, "-0.0") == 0) std::strcpy(text, "0.0");
    dxfString(gc, text);
  }
  void dxfInt(int gc, int value) const override { dxfString(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char text[16];
    std::snprintf(text, sizeof text, "%0X", value);
    dxfString(gc, text);
  }
  void dxfString(int gc, const char* value) const override {
    Put(gc, value);
    if (gc == 2 && std::strcmp(value, "OBJECTS") == 0) {
      objects_ = true;
      return;
    }
    if (!objects_) return;
    if (gc == 5) {
      // The handle of an object: its owner follows at once.
      handle_ = value;
      const auto owner = owners_.find(handle_);
      Put(330, owner != owners_.end() ? owner->second.c_str() : "0");
    } else if (gc == 350) {
      owners_.emplace(value, handle_);  // an entry of the dictionary handle_
    }
  }
  void dxfString(int gc, const std::string& value) const override { dxfString(gc, value.c_str()); }

 private:
  void Put(int gc, const char* value) const {
    std::string line = gc < 10 ? "  " : gc < 100 ? " " : "";
    line += std::to_string(gc) + "\n" + value + "\n";
    sink_(context_, reinterpret_cast<const unsigned char*>(line.data()), line.size());
  }

  TunewerkCutSink sink_;
  void* context_;
  // dxflib's writer calls are const: what the objects' owners need is kept aside.
  mutable bool objects_ = false;
  mutable std::string handle_;
  mutable std::map<std::string, std::string> owners_;
};

const char* LayerName(Layer layer) {
  return platform::cut::kLayerNames[static_cast<int>(layer)];
}

// DXF 2000 texts are in the ANSI code page: what lies beyond ASCII goes as \U+XXXX.
std::string DxfText(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (c >= 32) out += static_cast<char>(c);
      ++i;
      continue;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    unsigned code = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    char text[16];
    std::snprintf(text, sizeof text, "\\U+%04X", code);
    out += text;
    i += extra + 1;
  }
  return out;
}

}  // namespace

extern "C" int TunewerkCutModuleVersion() {
  return kCutModuleVersion;
}

extern "C" int TunewerkWriteDxf(const Drawing* drawing, TunewerkCutSink sink, void* context,
                                char* /*error*/, size_t /*errorSize*/) {
  DL_Dxf dxf;
  SinkWriter dw(sink, context);
  // DXF's Y runs up the sheet: the drawing is turned over its middle line so
  // that it looks as it does on the screen.
  const double h = drawing->heightMm;
  auto Y = [h](double y) { return h - y; };

  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, 4);  // millimetres
  dw.dxfString(9, "$MEASUREMENT");
  dw.dxfInt(70, 1);  // metric
  dw.dxfString(9, "$EXTMIN");
  dw.dxfReal(10, 0);
  dw.dxfReal(20, 0);
  dw.dxfString(9, "$EXTMAX");
  dw.dxfReal(10, drawing->widthMm);
  dw.dxfReal(20, drawing->heightMm);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw.tableEnd();
  // The layers' colours as AutoCAD numbers them: 1 red, 5 blue, 7 black or
  // white, 3 green.
  constexpr int kColours[platform::cut::kLayers] = {1, 5, 7, 3};
  dw.tableLayers(1 + platform::cut::kLayers);
  dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 100, "CONTINUOUS", 1.0));
  for (int layer = 0; layer < platform::cut::kLayers; ++layer)
    dxf.writeLayer(dw, DL_LayerData(platform::cut::kLayerNames[layer], 0),
                   DL_Attributes("", kColours[layer], 100, "CONTINUOUS", 1.0));
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  dw.sectionBlocks();
  dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Model_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space0");
  dw.sectionEnd();

  dw.sectionEntities();
  for (Layer layer : platform::cut::kLayersInOrder) {
    const DL_Attributes attributes(LayerName(layer), 256, -1, "BYLAYER", 1.0);
    for (const Shape& s : platform::cut::ShapesInOrder(*drawing, layer)) {
      if (s.path) {
        const auto& path = *s.path;
        dxf.writePolyline(
            dw, DL_PolylineData(static_cast<int>(path.points.size()), 0, 0, path.closed ? 1 : 0),
            attributes);
        // Turned over, an arc turns the other way.
        for (const auto& v : path.points)
          dxf.writeVertex(dw, DL_VertexData(v.x, Y(v.y), 0, -v.bulge));
        dxf.writePolylineEnd(dw);
      } else if (s.circle) {
        const auto& c = *s.circle;
        dxf.writeCircle(dw, DL_CircleData(c.x, Y(c.y), 0, c.r), attributes);
      } else {
        // A text placed by its right end has that end as its alignment point
        // (horizontal justification 2), which the reader's font measures from.
        const auto& t = *s.text;
        dxf.writeText(dw,
                      DL_TextData(t.x, Y(t.y), 0, t.x, Y(t.y), 0, t.size, 1.0, 0,
                                  t.alignRight ? 2 : 0, 0, DxfText(t.utf8), "Standard",
                                  t.angle * M_PI / 180),
                      attributes);
      }
    }
  }
  dw.sectionEnd();

  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  return 0;
}
