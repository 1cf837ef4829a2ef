// WMF reader: a Windows metafile drawn as path operators. Understood: window origin and
// extent, pens, brushes, the polygon fill mode, polylines, polygons and poly-polygons; every
// other record is passed over. Coordinates are signed 16-bit values; the picture's size comes
// from the placeable header's units per inch (1440 without one).
#include <cmath>
#include <vector>

#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr double kDefaultUnitsPerInch = 1440;
constexpr std::size_t kMaxObjects = 65535;

// Record functions acted on; every other record is passed over.
enum WmfFunction : unsigned {
  kEndOfFile = 0x0000,
  kSetPolyFillMode = 0x0106,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePenIndirect = 0x02FA,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kPolyPolygon = 0x0538,
};
// Objects that only hold their slot: palettes, pattern brushes, fonts, bitmaps, regions.
constexpr unsigned kPlaceHolderObjects[] = {0x00F7, 0x00F8, 0x0142, 0x01F9, 0x02FB, 0x02FD, 0x06FE, 0x06FF};
// Dash lines of pen styles 0 to 4; style 5 is the null pen, higher styles keep the dash.
constexpr const char* kPenDashes[] = {"[ ] 0 d", "[3 1] 0 d", "[0.5 0.5] 0 d", "[2 1 0.5 1] 0 d",
                                      "[2 1 0.5 1 0.5 1] 0 d"};

struct WmfObject {
  enum Kind { Pen, Brush, Other } kind = Other;
  bool free = true;
  std::int32_t style = 0;
  double penWidth = 0;  // picture units
  unsigned red = 0, green = 0, blue = 0;
};

// One record: its function and its parameters.
struct WmfRecord {
  unsigned function = 0;
  std::string_view params;
  // Parameter n: the signed 16-bit value at bytes 2n, 2n + 1, or 0 past the record.
  std::int32_t Param(std::size_t n) const {
    return 2 * n + 1 < params.size() ? static_cast<std::int16_t>(Le16(params, 2 * n)) : 0;
  }
  std::size_t Count(std::size_t n) const { return static_cast<std::uint16_t>(Param(n)); }
};

// The drawing state of one translation and the action of each record.
class WmfTranslation {
 public:
  WmfTranslation(double unitsPerInch, const PicturePlacement& place, const NumberFormat& number,
                 PictureResult& out)
      : unitsPerInch(unitsPerInch), place(place), number(number), out(out) {}

  void Act(const WmfRecord& rec);

 private:
  void ReadWindowPair(const WmfRecord& rec, double& x, double& y, bool& seen) const;
  void ComputeTransform();
  void WriteTransformBeforeDrawing(unsigned function);
  WmfObject* NewObject();
  WmfObject* NewPenOrBrush(WmfObject::Kind kind, const WmfRecord& rec, std::size_t colourAt);
  void SelectObject(const WmfRecord& rec);
  void DeleteObject(const WmfRecord& rec);
  void WritePoints(const WmfRecord& rec, std::size_t count, std::size_t firstByte);
  void Polygon(const WmfRecord& rec);
  void PolyPolygon(const WmfRecord& rec);
  void Paint();
  std::string Colour(const WmfObject& o, const char* op) const {
    return number(o.red / 255.0) + " " + number(o.green / 255.0) + " " + number(o.blue / 255.0) + " " + op;
  }

  const double unitsPerInch;
  const PicturePlacement& place;
  const NumberFormat& number;
  PictureResult& out;
  std::vector<WmfObject> slots = std::vector<WmfObject>(1);  // slot k holds the file's object k - 1
  std::size_t topSlot = 0;
  bool transformWritten = false, originSeen = false, extentSeen = false;
  double originX = 0, originY = 0, extentX = 0, extentY = 0;
  bool penNull = false, brushNull = false;
  int fillMode = 0;
  std::vector<std::string> transform;
};

// The window origin or extent, y first; ignored once the transform is written.
void WmfTranslation::ReadWindowPair(const WmfRecord& rec, double& x, double& y, bool& seen) const {
  if (transformWritten) return;
  y = rec.Param(0);
  x = rec.Param(1);
  seen = true;
}

// The transform from the latest window origin and extent into the destination rectangle.
void WmfTranslation::ComputeTransform() {
  transform.clear();
  if (extentX == 0 || extentY == 0) {
    out.error = "estensione WMF nulla";
  } else {
    const double s = place.scaleFactor;
    const auto [w, h] = FitPicture(std::fabs(extentX) * 72 / unitsPerInch / s,
                                   std::fabs(extentY) * 72 / unitsPerInch / s, std::fabs(extentX),
                                   std::fabs(extentY), place);
    const double sx = w * s / extentX, sy = h * s / extentY;
    transform.push_back(number(sx) + " 0 0 " + number(sy) + " " + number(place.x * s) + " " +
                        number(place.y * s) + " cm");
    transform.push_back("1 0 0 1 " + number(-originX) + " " + number(-originY) + " cm");
  }
  originSeen = extentSeen = false;
}

// The first select or drawing record writes the transform; later origins and extents are
// ignored.
void WmfTranslation::WriteTransformBeforeDrawing(unsigned function) {
  const bool drawing = function == kSelectObject || function == kPolygon || function == kPolyline ||
                       function == kPolyPolygon;
  if (drawing && !transformWritten) {
    for (auto& t : transform) out.lines.push_back(t);
    transformWritten = true;
  }
}

// A new object takes the lowest free slot, as the file's object numbering expects.
WmfObject* WmfTranslation::NewObject() {
  std::size_t slot = 0;
  for (std::size_t k = 1; k <= topSlot; ++k)
    if (slots[k].free) {
      slot = k;
      break;
    }
  if (slot == 0) {
    if (topSlot >= kMaxObjects) {
      out.error = "troppi oggetti WMF";
      return nullptr;
    }
    slot = ++topSlot;
    slots.resize(topSlot + 1);
  }
  slots[slot] = WmfObject{};
  slots[slot].free = false;
  return &slots[slot];
}

// A pen or brush: its style, and its colour's red, green and blue at parameter byte colourAt.
WmfObject* WmfTranslation::NewPenOrBrush(WmfObject::Kind kind, const WmfRecord& rec, std::size_t colourAt) {
  WmfObject* o = NewObject();
  if (o) {
    o->kind = kind;
    o->style = rec.Param(0);
    o->red = Byte(rec.params, colourAt);
    o->green = Byte(rec.params, colourAt + 1);
    o->blue = Byte(rec.params, colourAt + 2);
  }
  return o;
}

void WmfTranslation::SelectObject(const WmfRecord& rec) {
  const std::size_t slot = rec.Count(0) + std::size_t(1);
  if (slot > topSlot || slots[slot].free) {
    out.error = "oggetto WMF inesistente";
    return;
  }
  const WmfObject& o = slots[slot];
  if (o.kind == WmfObject::Brush) {
    brushNull = o.style == 1;
    if (!brushNull) out.lines.push_back(Colour(o, "rg"));
  } else if (o.kind == WmfObject::Pen) {
    penNull = false;
    if (o.style >= 0 && o.style <= 4) out.lines.push_back(kPenDashes[o.style]);
    if (o.style == 5) penNull = true;
    if (!penNull) {
      out.lines.push_back(Colour(o, "RG"));
      out.lines.push_back(number(o.penWidth) + " w");
    }
  }
}

void WmfTranslation::DeleteObject(const WmfRecord& rec) {
  const std::size_t slot = rec.Count(0) + std::size_t(1);
  if (slot > topSlot) out.error = "oggetto WMF inesistente";
  else slots[slot].free = true;
}

// Points from the last to the first, as the picture's own order of drawing.
void WmfTranslation::WritePoints(const WmfRecord& rec, std::size_t count, std::size_t firstByte) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t k = count - 1 - i;
    const std::size_t at = firstByte + 4 * k;
    const double x = static_cast<std::int16_t>(Le16(rec.params, at));
    const double y = static_cast<std::int16_t>(Le16(rec.params, at + 2));
    out.lines.push_back(number(x) + " " + number(y) + (i == 0 ? " m" : " l"));
  }
}

// A polygon is painted as the pen and brush say; a polyline is always stroked.
void WmfTranslation::Polygon(const WmfRecord& rec) {
  const std::size_t count = rec.Count(0);
  if (count == 0 || 2 + 4 * count > rec.params.size()) {
    if (count != 0) out.error = "record WMF danneggiato";
    return;
  }
  WritePoints(rec, count, 2);
  if (rec.function == kPolyline) out.lines.push_back("S");
  else Paint();
}

// The point counts of the polygons, then their points; one painting operator for all.
void WmfTranslation::PolyPolygon(const WmfRecord& rec) {
  const std::size_t polygons = rec.Count(0);
  std::size_t at = 2 + 2 * polygons, total = 0;
  for (std::size_t i = 0; i < polygons; ++i) total += rec.Count(1 + i);
  if (polygons == 0 || 2 + 2 * polygons > rec.params.size() || at + 4 * total > rec.params.size()) {
    out.error = "record WMF danneggiato";
    return;
  }
  bool any = false;
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::size_t count = rec.Count(1 + i);
    if (count > 0) {
      WritePoints(rec, count, at);
      any = true;
    }
    at += 4 * count;
  }
  if (any) Paint();
}

void WmfTranslation::Paint() {
  std::string op = penNull ? (brushNull ? "n" : "f") : (brushNull ? "s" : "b");
  if ((op == "f" || op == "b") && fillMode == 1) op += "*";
  out.lines.push_back(op);
}

void WmfTranslation::Act(const WmfRecord& rec) {
  if (!transformWritten && originSeen && extentSeen) ComputeTransform();
  WriteTransformBeforeDrawing(rec.function);
  switch (rec.function) {
    case kSetPolyFillMode: fillMode = rec.Param(0); break;
    case kSelectObject: SelectObject(rec); break;
    case kDeleteObject: DeleteObject(rec); break;
    case kSetWindowOrg: ReadWindowPair(rec, originX, originY, originSeen); break;
    case kSetWindowExt: ReadWindowPair(rec, extentX, extentY, extentSeen); break;
    case kCreatePenIndirect:
      // The width is in picture units, as the coordinates: the transform scales both.
      if (WmfObject* o = NewPenOrBrush(WmfObject::Pen, rec, 6)) o->penWidth = rec.Count(1);
      break;
    case kCreateBrushIndirect: NewPenOrBrush(WmfObject::Brush, rec, 2); break;
    case kPolygon:
    case kPolyline: Polygon(rec); break;
    case kPolyPolygon: PolyPolygon(rec); break;
    default:
      for (unsigned f : kPlaceHolderObjects)
        if (rec.function == f) NewObject();
      break;
  }
}

}  // namespace

PictureResult TranslateWmf(std::string_view d, const PicturePlacement& place, const NumberFormat& number) {
  PictureResult out;
  if (d.size() < 18) {
    out.error = "metafile WMF incompleto";
    return out;
  }
  // The records start after the standard header, and after the placeable one when it is there.
  std::size_t pos = 18;
  double unitsPerInch = kDefaultUnitsPerInch;
  if (Le32(d, 0) == kPlaceableKey) {
    pos = 40;
    if (Le16(d, 14) != 0) unitsPerInch = Le16(d, 14);
  }
  out.lines.push_back("q");
  WmfTranslation translation(unitsPerInch, place, number, out);
  while (Within(d, pos, 6)) {
    const std::uint32_t size = Le32(d, pos);
    WmfRecord rec;
    rec.function = Le16(d, pos + 4);
    if (size == 0 || rec.function == kEndOfFile) break;  // end record, or a record that would never advance
    if (size < 3 || !Within(d, pos, 2 * static_cast<std::uint64_t>(size))) {
      out.error = "record WMF danneggiato";
      break;
    }
    rec.params = d.substr(pos + 6, 2 * static_cast<std::size_t>(size) - 6);
    pos += 2 * static_cast<std::size_t>(size);
    translation.Act(rec);
  }
  out.lines.push_back("Q");
  return out;
}

}  // namespace pdf::images
