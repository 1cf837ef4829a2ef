// DrawBarCode: linear barcodes drawn as vector content, with their readable text.
//
// The symbols come from pdf/barcodes/barcodes (which refuses what a symbology cannot carry);
// this file places them. Every barcode is drawn inside q ... Q with a solid, butt-capped
// line, so a dash pattern or a round cap the caller left set cannot break the bars, and in
// the colour the caller chose for fills (Code 39: for lines), black when none was chosen; with
// its readable text the class's own state (colours, line width, font, position) is saved
// before and restored after.
#include <string>

#include "pdf/document/internal/public_call.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/barcodes/barcodes.h"

namespace pdf::internal {
namespace {

// Fixed sizes in points at zoom 1.
constexpr float kTextReserve = 4.68f;
constexpr float kTextSize = 10.08f;
constexpr float kBaselineReserves = 1.6f;
constexpr const char* kTextFont = "CourierNew";

enum BarCodeType : std::int32_t {
  kEan13 = 0,
  kCode39 = 1,
  kInterleaved2of5 = 2,
  kPostnet = 3,
  kCode128 = 4,
  kEan8 = 5,
};

// Quiet zones in modules: at least ten on both sides of Code 128 and Interleaved 2 of 5.
constexpr float kCode128Before = 10, kCode128After = 10;
constexpr float kItfBefore = 10, kItfAfter = 10;

float LimitZoom(float zoom) {
  if (zoom < 0.8f) return 0.8f;
  if (zoom > 2.0f) return 2.0f;
  return zoom;
}

}  // namespace

QuireImpl::BarMeasures QuireImpl::BarCodeMeasures(float X, bool ShowCode, float& zoom,
                                                  float Height, float baseWidth,
                                                  float defaultHeight, float leftModules) const {
  zoom = LimitZoom(zoom);
  BarMeasures b;
  b.m = baseWidth * zoom / scaleFactor;
  b.r = ShowCode ? kTextReserve * zoom / scaleFactor : 0.0f;
  b.h = Height == 0 ? defaultHeight * zoom / scaleFactor : Height - b.r;
  if (b.h <= 0) b.h = b.m;
  b.x0 = X + leftModules * b.m;
  return b;
}

void QuireImpl::BarRect(float x, float y, float w, float h) {
  AppendContent({UnitText(x), " ", UnitText(y), " ", UnitText(w), " ", UnitText(h), " re f*"});
}

void QuireImpl::BarCodeText(float x, float y, const std::string& text, std::int32_t align,
                            float zoom) {
  SetFont(kTextFont, kTextSize * zoom, 0, 0);
  DrawText(x, y, text, align);
}

float QuireImpl::DrawEan13(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                           float Height) {
  return DrawEan(code, X, Y, ShowCode, zoom, Height, false);
}

float QuireImpl::DrawEan8(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                          float Height) {
  return DrawEan(code, X, Y, ShowCode, zoom, Height, true);
}

float QuireImpl::DrawEan(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                         float Height, bool ean8) {
  std::string digits;
  if (!barcodes::EanDigits(code, ean8, digits).ok) return 0;
  const BarMeasures b =
      BarCodeMeasures(X, ShowCode, zoom, Height, 0.936f, ean8 ? 48.96f : 64.8f, 11);
  const std::string modules = barcodes::EanModules(digits);
  for (std::size_t k = 0; k < modules.size(); ++k)
    if (modules[k] == '1' && barcodes::EanGuardModule(k, ean8))
      BarRect(b.x0 + static_cast<float>(k) * b.m, Y, b.m, b.h + b.r);
  for (std::size_t k = 0; k < modules.size(); ++k)
    if (modules[k] == '1' && !barcodes::EanGuardModule(k, ean8))
      BarRect(b.x0 + static_cast<float>(k) * b.m, Y, b.m, b.h);
  // The digits in groups under the symbol, where the guards reach down between them. They
  // come after the bars: a text line leaves the class's fill colour behind it, which the
  // bars must not take.
  if (ShowCode && ContentInUse() != nullptr) {
    const float baseline = Y + b.h + kBaselineReserves * b.r;
    if (ean8) {
      BarCodeText(b.x0 + 17 * b.m, baseline, digits.substr(0, 4), 4, zoom);
      DrawText(b.x0 + 50 * b.m, baseline, digits.substr(4, 4), 4);
    } else {
      BarCodeText(b.x0 - 8 * b.m, baseline, digits.substr(0, 1), 1, zoom);
      DrawText(b.x0 + 24 * b.m, baseline, digits.substr(1, 6), 4);
      DrawText(b.x0 + 71 * b.m, baseline, digits.substr(7, 6), 4);
    }
  }
  return (ean8 ? 85.0f : 113.0f) * b.m;
}

float QuireImpl::DrawCode128(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                             float Height) {
  std::vector<std::int32_t> values;
  if (!barcodes::Code128Values(code, values).ok) return 0;
  const BarMeasures b = BarCodeMeasures(X, ShowCode, zoom, Height, 0.72f, 14.4f, kCode128Before);
  float x = b.x0;
  for (char module : barcodes::Code128Modules(values)) {
    if (module == '1') BarRect(x, Y, b.m, b.h);
    x += b.m;
  }
  const float xEnd = x + kCode128After * b.m;
  if (ShowCode && ContentInUse() != nullptr)
    BarCodeText(X + (xEnd - X) / 2, Y + b.h + kBaselineReserves * b.r, code, 4, zoom);
  return xEnd - X;
}

float QuireImpl::DrawCode39(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                            float Height, bool AddCheck) {
  std::string elements;
  if (!barcodes::Code39Elements(code, AddCheck, elements).ok) return 0;
  const BarMeasures b = BarCodeMeasures(X, ShowCode, zoom, Height, 0.72f, 14.4f, 10);
  const float keptLineWidth = lineWidth;
  // Each bar is a vertical stroke as wide as the bar, centred in its place.
  float x = b.x0;
  for (char e : elements) {
    const float w = (e == 'B' || e == 'W') ? 3 * b.m : b.m;
    if (e == 'b' || e == 'B') {
      const std::string xc = UnitText(x + w / 2);
      AppendContent({UnitText(w), " w"});
      AppendContent({xc, " ", UnitText(Y), " m ", xc, " ", UnitText(Y + b.h), " l S"});
    }
    x += w;
  }
  AppendContent({NumberText(keptLineWidth), " w"});
  // The gap after the stop character and the quiet zone.
  const float xEnd = x + b.m + 9 * b.m;
  if (ShowCode && ContentInUse() != nullptr)
    BarCodeText(X + (xEnd - X) / 2, Y + b.h + kBaselineReserves * b.r, code, 4, zoom);
  return xEnd - X;
}

float QuireImpl::DrawInterleaved2of5(const std::string& code, float X, float Y, bool ShowCode,
                                     float& zoom, float Height, bool AddCheck) {
  std::string encoded, elements;
  if (!barcodes::Interleaved2of5Elements(code, AddCheck, encoded, elements).ok) return 0;
  const BarMeasures b = BarCodeMeasures(X, ShowCode, zoom, Height, 0.72f, 14.4f, kItfBefore);
  float x = b.x0;
  for (char e : elements) {
    const float w = (e == 'B' || e == 'W') ? 3 * b.m : b.m;
    if (e == 'b' || e == 'B') BarRect(x, Y, w, b.h);
    x += w;
  }
  const float xEnd = x + kItfAfter * b.m;
  if (ShowCode && ContentInUse() != nullptr)
    BarCodeText(X + (xEnd - X) / 2, Y + b.h + kBaselineReserves * b.r, code, 4, zoom);
  return xEnd - X;
}

float QuireImpl::DrawPostnet(const std::string& code, float X, float Y, bool ShowCode, float& zoom) {
  std::string bars;
  if (!barcodes::PostnetBars(code, bars).ok) return 0;
  zoom = LimitZoom(zoom);
  const float bw = 1.44f * zoom / scaleFactor, full = 9.0f * zoom / scaleFactor;
  const float half = 3.6f * zoom / scaleFactor, pitch = 3.6f * zoom / scaleFactor;
  const float r = ShowCode ? kTextReserve * zoom / scaleFactor : 0.0f;
  float x = X + 5 * bw;
  for (char bar : bars) {
    if (bar == '1') BarRect(x, Y, bw, full);
    else BarRect(x, Y + full - half, bw, half);
    x += pitch;
  }
  const float xEnd = x + 5 * bw;
  if (ShowCode && ContentInUse() != nullptr)
    BarCodeText(X + (xEnd - X) / 2, Y + 14.4f * zoom / scaleFactor + r, code, 4, zoom);
  return xEnd - X;
}

float QuireImpl::DrawBarCode(std::int32_t BarCodeType, std::string code, float X, float Y,
                             bool ShowCode, float ZoomFactor, float Height, bool AddCheck) {
  // A text the symbology cannot carry as given is refused before anything is written.
  barcodes::Verdict verdict;
  std::string scratch, scratch2;
  std::vector<std::int32_t> values;
  switch (BarCodeType) {
    case kEan13: verdict = barcodes::EanDigits(code, false, scratch); break;
    case kEan8: verdict = barcodes::EanDigits(code, true, scratch); break;
    case kCode39: verdict = barcodes::Code39Elements(code, AddCheck, scratch); break;
    case kInterleaved2of5:
      verdict = barcodes::Interleaved2of5Elements(code, AddCheck, scratch, scratch2);
      break;
    case kPostnet: verdict = barcodes::PostnetBars(code, scratch); break;
    case kCode128: verdict = barcodes::Code128Values(code, values); break;
    default: break;
  }
  if (!verdict.ok) {
    CaptureError("DrawBarCode", ErrorNumber::kInvalidArgument, verdict.message);
    return 0;
  }
  const bool known = BarCodeType >= kEan13 && BarCodeType <= kEan8;
  // The font state as it stands, for a barcode whose text comes before any font was chosen.
  const bool noFontBefore = fontFamily.empty();
  const FontChoice fontBefore = CurrentFontChoice();
  if (ShowCode) PushGraphicState();
  float width = 0;
  if (known) {
    AppendContent("q [] 0 d 0 J");
    // The bars' colour: the one the caller chose, else black. The class's default fill is
    // white, and a text line drawn before leaves it in the content.
    if (!uncoloredTilingOpen) {
      if (BarCodeType == kCode39) {
        if (lineColorSet && !lineNone) ColorOp(lineColor, lineAlternate, true);
        else AppendContent("0 G");
      } else {
        if (fillColorSet && !fillNone) ColorOp(fillColor, fillAlternate, false);
        else AppendContent("0 g");
      }
    }
    switch (BarCodeType) {
      case kEan13: width = DrawEan13(code, X, Y, ShowCode, ZoomFactor, Height); break;
      case kCode39: width = DrawCode39(code, X, Y, ShowCode, ZoomFactor, Height, AddCheck); break;
      case kInterleaved2of5:
        width = DrawInterleaved2of5(code, X, Y, ShowCode, ZoomFactor, Height, AddCheck);
        break;
      case kPostnet: width = DrawPostnet(code, X, Y, ShowCode, ZoomFactor); break;
      case kCode128: width = DrawCode128(code, X, Y, ShowCode, ZoomFactor, Height); break;
      case kEan8: width = DrawEan8(code, X, Y, ShowCode, ZoomFactor, Height); break;
      default: break;
    }
    AppendContent("Q");
  }
  if (ShowCode) {
    PopGraphicState();
    // Text drawn before any font was chosen leaves none chosen: the Courier of the text
    // stays registered in the document but is not the current font.
    if (noFontBefore) RestoreFontChoice(fontBefore);
  }
  return width;
}

}  // namespace pdf::internal

namespace pdf {

float Quire::DrawBarCode(std::int32_t BarCodeType, const std::string& code, float X, float Y,
                         bool ShowCode, float ZoomFactor, float Height, bool AddCheck) {
  return internal::PublicCall(
      *impl, "DrawBarCode",
      [&] { return impl->DrawBarCode(BarCodeType, code, X, Y, ShowCode, ZoomFactor, Height, AddCheck); },
      X, Y, ZoomFactor, Height);
}

}  // namespace pdf
