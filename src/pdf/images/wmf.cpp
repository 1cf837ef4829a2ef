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

struct WmfObject {
  enum Kind { Pen, Brush, Other } kind = Other;
  bool free = true;
  std::int32_t style = 0;
  double penWidth = 0;  // picture units
  unsigned red = 0, green = 0, blue = 0;
};

}  // namespace

PictureResult TranslateWmf(std::string_view d, const PicturePlacement& place, const NumberFormat& number) {
  PictureResult out;
  if (d.size() < 18) {
    out.error = "metafile WMF incompleto";
    return out;
  }
  std::size_t pos = 18;
  double unitsPerInch = kDefaultUnitsPerInch;
  if (Le32(d, 0) == kPlaceableKey) {
    pos = 40;
    if (Le16(d, 14) != 0) unitsPerInch = Le16(d, 14);
  }
  auto lines = &out.lines;
  lines->push_back("q");
  std::vector<WmfObject> slots(1);  // slot k holds the file's object k - 1
  std::size_t topSlot = 0;
  bool transformWritten = false, originSeen = false, extentSeen = false;
  double originX = 0, originY = 0, extentX = 0, extentY = 0;
  bool penNull = false, brushNull = false;
  int fillMode = 0;
  std::vector<std::string> transform;
  auto colour = [&](const WmfObject& o, const char* op) {
    return number(o.red / 255.0) + " " + number(o.green / 255.0) + " " + number(o.blue / 255.0) + " " + op;
  };
  while (Within(d, pos, 6)) {
    const std::uint32_t size = Le32(d, pos);
    const unsigned function = Le16(d, pos + 4);
    if (size == 0 || function == 0) break;  // end record, or a record that would never advance
    if (size < 3 || !Within(d, pos, 2 * static_cast<std::uint64_t>(size))) {
      out.error = "record WMF danneggiato";
      break;
    }
    const std::string_view params = d.substr(pos + 6, 2 * static_cast<std::size_t>(size) - 6);
    pos += 2 * static_cast<std::size_t>(size);
    auto param = [&](std::size_t n) -> std::int32_t {
      return 2 * n + 1 < params.size() ? static_cast<std::int16_t>(Le16(params, 2 * n)) : 0;
    };
    if (!transformWritten && originSeen && extentSeen) {
      transform.clear();
      if (extentX == 0 || extentY == 0) {
        out.error = "estensione WMF nulla";
      } else {
        double w = place.width, h = place.height;
        const double s = place.scaleFactor;
        if (w == 0 && h == 0) {
          w = std::fabs(extentX) * 72 / unitsPerInch / s;
          h = std::fabs(extentY) * 72 / unitsPerInch / s;
        } else if (w == 0) {
          w = std::fabs(extentX) * h / std::fabs(extentY);
        } else if (h == 0) {
          h = std::fabs(extentY) * w / std::fabs(extentX);
        }
        const double sx = w * s / extentX, sy = h * s / extentY;
        transform.push_back(number(sx) + " 0 0 " + number(sy) + " " + number(place.x * s) + " " +
                            number(place.y * s) + " cm");
        transform.push_back("1 0 0 1 " + number(-originX) + " " + number(-originY) + " cm");
      }
      originSeen = extentSeen = false;
    }
    const bool drawing = function == 0x012D || function == 0x0324 || function == 0x0325 || function == 0x0538;
    if (drawing && !transformWritten) {
      for (auto& t : transform) lines->push_back(t);
      transformWritten = true;
    }
    auto newObject = [&]() -> WmfObject* {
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
    };
    auto polygon = [&](std::size_t count, std::size_t firstByte) {
      // Points from the last to the first, as the picture's own order of drawing.
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = count - 1 - i;
        const std::size_t at = firstByte + 4 * k;
        const double x = static_cast<std::int16_t>(Le16(params, at));
        const double y = static_cast<std::int16_t>(Le16(params, at + 2));
        lines->push_back(number(x) + " " + number(y) + (i == 0 ? " m" : " l"));
      }
    };
    auto paint = [&]() {
      std::string op = penNull ? (brushNull ? "n" : "f") : (brushNull ? "s" : "b");
      if ((op == "f" || op == "b") && fillMode == 1) op += "*";
      lines->push_back(op);
    };
    switch (function) {
      case 0x0106: fillMode = param(0); break;
      case 0x012D: {
        const std::size_t slot = static_cast<std::uint16_t>(param(0)) + std::size_t(1);
        if (slot > topSlot || slots[slot].free) {
          out.error = "oggetto WMF inesistente";
          break;
        }
        const WmfObject& o = slots[slot];
        if (o.kind == WmfObject::Brush) {
          brushNull = o.style == 1;
          if (!brushNull) lines->push_back(colour(o, "rg"));
        } else if (o.kind == WmfObject::Pen) {
          penNull = false;
          static const char* const kDashes[] = {"[ ] 0 d", "[3 1] 0 d", "[0.5 0.5] 0 d", "[2 1 0.5 1] 0 d",
                                                "[2 1 0.5 1 0.5 1] 0 d"};
          if (o.style >= 0 && o.style <= 4) lines->push_back(kDashes[o.style]);
          if (o.style == 5) penNull = true;
          if (!penNull) {
            lines->push_back(colour(o, "RG"));
            lines->push_back(number(o.penWidth) + " w");
          }
        }
        break;
      }
      case 0x01F0: {
        const std::size_t slot = static_cast<std::uint16_t>(param(0)) + std::size_t(1);
        if (slot > topSlot) out.error = "oggetto WMF inesistente";
        else slots[slot].free = true;
        break;
      }
      case 0x020B:
        if (!transformWritten) {
          originY = param(0);
          originX = param(1);
          originSeen = true;
        }
        break;
      case 0x020C:
        if (!transformWritten) {
          extentY = param(0);
          extentX = param(1);
          extentSeen = true;
        }
        break;
      case 0x02FA:
        if (WmfObject* o = newObject()) {
          o->kind = WmfObject::Pen;
          o->style = param(0);
          // The width is in picture units, as the coordinates: the transform scales both.
          o->penWidth = static_cast<std::uint16_t>(param(1));
          o->red = Byte(params, 6);
          o->green = Byte(params, 7);
          o->blue = Byte(params, 8);
        }
        break;
      case 0x02FC:
        if (WmfObject* o = newObject()) {
          o->kind = WmfObject::Brush;
          o->style = param(0);
          o->red = Byte(params, 2);
          o->green = Byte(params, 3);
          o->blue = Byte(params, 4);
        }
        break;
      case 0x00F7: case 0x00F8: case 0x0142: case 0x01F9: case 0x02FB: case 0x02FD: case 0x06FE:
      case 0x06FF:
        newObject();
        break;
      case 0x0324:
      case 0x0325: {
        const std::size_t count = static_cast<std::uint16_t>(param(0));
        if (count == 0 || 2 + 4 * count > params.size()) {
          if (count != 0) out.error = "record WMF danneggiato";
          break;
        }
        polygon(count, 2);
        if (function == 0x0325) lines->push_back("S");
        else paint();
        break;
      }
      case 0x0538: {
        const std::size_t polygons = static_cast<std::uint16_t>(param(0));
        std::size_t at = 2 + 2 * polygons, total = 0;
        for (std::size_t i = 0; i < polygons; ++i) total += static_cast<std::uint16_t>(param(1 + i));
        if (polygons == 0 || 2 + 2 * polygons > params.size() || at + 4 * total > params.size()) {
          out.error = "record WMF danneggiato";
          break;
        }
        bool any = false;
        for (std::size_t i = 0; i < polygons; ++i) {
          const std::size_t count = static_cast<std::uint16_t>(param(1 + i));
          if (count > 0) {
            polygon(count, at);
            any = true;
          }
          at += 4 * count;
        }
        if (any) paint();
        break;
      }
      default: break;
    }
  }
  lines->push_back("Q");
  return out;
}

}  // namespace pdf::images
