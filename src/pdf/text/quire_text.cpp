// Text lines: the one writer of text operators, and DrawText.
#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

// The placing modes of a line (its flags masked with these bits); any other value is left
// aligned.
constexpr std::int32_t kAlignRight = 2;
constexpr std::int32_t kAlignCentre = 4;
constexpr std::int32_t kJustify = 64;
constexpr std::int32_t kShrinkToFit = 128;  // a line wider than the width is compressed to it
constexpr std::int32_t kFitWidth = 256;     // a line is compressed or stretched to the width
constexpr std::int32_t kModeBits = 1 | kAlignRight | kAlignCentre | kJustify | kShrinkToFit | kFitWidth;

// The decoration bits of the font style: a line below the baseline, one high above it and
// one through the middle.
constexpr std::int32_t kUnderline = 4;
constexpr std::int32_t kOverline = 8;
constexpr std::int32_t kStrikeThrough = 16;

// The widths of a line in user units: the text with its indentation (M) and as drawn (D);
// justified lines also count their blanks.
struct LineWidths {
  float M = 0, D = 0, blankWidth = 0;
  int blanks = 0;
};

// Measures the line; a justified one first has its runs of blanks collapsed to one and a
// trailing blank removed.
LineWidths MeasureLine(QuireImpl& q, const FontRecord& font, std::string& line, std::int32_t mode,
                       float indentation) {
  LineWidths w;
  if (mode == kJustify) {
    std::string collapsed;
    for (char c : line)
      if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    line = collapsed;
    const float unit = q.fontSize / 1000 * q.horizontalScaling / 100 / q.scaleFactor;
    for (char ch : line) {
      if (ch == ' ') ++w.blanks;
      else w.M += font.widths[static_cast<unsigned char>(ch)] * unit;
    }
    w.blankWidth = font.widths[32] * unit;
    w.D = w.M + static_cast<float>(w.blanks) * w.blankWidth;
  } else {
    w.M = w.D = q.GetTextWidth(line);
  }
  if (indentation != 0) w.M += indentation;
  return w;
}

// Where the line starts from X (O) and the operators around its text that widen its
// blanks or scale it to the width, and back.
struct LinePlacement {
  float O = 0;
  std::string opening, closing;
};

LinePlacement PlaceLine(const QuireImpl& q, LineWidths& w, float width, std::int32_t mode, float indentation,
                        float rememberedScaling) {
  LinePlacement p;
  if (mode == kAlignRight) {
    p.O = width - w.M;
  } else if (mode == kAlignCentre) {
    p.O = (width - w.M) / 2;
  } else if (mode == kJustify) {
    if (w.blanks > 0) {
      const float E = width - w.M - static_cast<float>(w.blanks) * w.blankWidth;
      p.opening = q.UnitText(E / static_cast<float>(w.blanks)) + " Tw ";
      p.closing = std::string(" ") + q.NumberText(q.wordSpacing) + " Tw";
      w.D += E;
    }
  } else if ((mode == kShrinkToFit || mode == kFitWidth) && w.M > 0) {
    // A line measured 0 wide has no scaling that could fit it.
    if (w.M > width) {
      p.opening = q.NumberText(width * 100 / w.M) + " Tz ";
      p.closing = std::string(" ") + q.NumberText(rememberedScaling) + " Tz";
    } else if (mode == kFitWidth) {
      p.opening = q.NumberText(width * 100 / w.M) + " Tz ";
      p.closing = "  " + q.NumberText(rememberedScaling) + " Tz";
    }
  }
  if (indentation != 0) p.O += indentation;
  return p;
}

// The text object: font, position and the shown text between the placement's operators.
void AppendTextObject(QuireImpl& q, float x, float Y, const std::string& line, const LinePlacement& p) {
  const std::string size = q.NumberText(q.fontSize), left = q.NumberText(x), top = q.UnitText(Y);
  const std::string escaped = EscapeText(line);
  q.AppendContent("BT");
  q.AppendContent({"/", q.resourcePrefix, q.fontResourceName, " ", size, " Tf "});
  q.AppendContent({"1 0 0 -1 ", left, " ", top, " Tm"});
  q.AppendContent({p.opening, "(", escaped, ") Tj", p.closing});
  q.AppendContent("ET");
}

// The decoration lines the font style asks for, as long as the drawn text (D), in the text
// colour.
void AppendDecorations(QuireImpl& q, float x, float Y, float D) {
  if (!(q.fontStyle & (kUnderline | kOverline | kStrikeThrough))) return;
  q.AppendContent("q");
  if (q.lineColor != q.textColor || q.lineAlternate != q.textAlternate)
    q.StrokeColorOp(q.textColor, q.textAlternate);
  q.AppendContent(q.NumberText(q.fontSize / 16) + " w ");
  q.AppendContent("1 0 0 1 " + q.NumberText(x) + " " + q.UnitText(Y) + " cm");
  const float offsets[3] = {q.fontSize / 8, q.fontSize * -0.8f, q.fontSize * -0.3f};
  const std::int32_t bits[3] = {kUnderline, kOverline, kStrikeThrough};
  for (int i = 0; i < 3; ++i) {
    if (!(q.fontStyle & bits[i])) continue;
    const std::string v = q.NumberText(offsets[i]);
    q.AppendContent("0 " + v + " m " + q.UnitText(D) + " " + v + " l S");
  }
  q.AppendContent("Q");
}

}  // namespace

void QuireImpl::OutTextLine(float X, float Y, float width, const std::string& text, float indentation,
                            std::int32_t flags, bool newLine) {
  if (currentFont < 1 || currentFont > static_cast<std::int32_t>(fontRecords.size())) {
    CaptureError("DrawText", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return;
  }
  const FontRecord& font = fontRecords[static_cast<std::size_t>(currentFont) - 1];
  const std::int32_t mode = flags & kModeBits;
  std::string line = text;
  const float rememberedScaling = horizontalScaling;
  // A line scaled to its width is measured at its natural width.
  if (mode == kShrinkToFit || mode == kFitWidth) horizontalScaling = 100;

  LineWidths w = MeasureLine(*this, font, line, mode, indentation);
  const LinePlacement p = PlaceLine(*this, w, width, mode, indentation, rememberedScaling);

  const float d = fontSize * static_cast<float>(font.descent) / 1000;
  const float h = GetTextHeight();
  const float x = (p.O + X) * scaleFactor;
  SetLastRect(x, pageHeight - Y * scaleFactor + d, (p.O + X + w.M) * scaleFactor,
              (h * lineSpacing - Y) * scaleFactor + d + pageHeight);

  const bool recolour = textColor != fillColor || textAlternate != fillAlternate;
  if (recolour) {
    std::string alternate = textAlternate;
    FillColorOp(textColor, alternate);
  }
  AppendTextObject(*this, x, Y, line, p);
  AppendDecorations(*this, x, Y, w.D);
  if (recolour) {
    std::string alternate = fillAlternate;
    FillColorOp(fillColor, alternate);
    if (fillColor.empty()) fillNone = true;
  }
  // The pen moves to the next line's start, or to the end of this line.
  if (newLine) {
    currentX = 0;
    currentY = Y * scaleFactor + h * scaleFactor * lineSpacing;
  } else {
    currentX = (w.D + X) * scaleFactor;
    currentY = Y * scaleFactor;
  }
  horizontalScaling = rememberedScaling;
}

void QuireImpl::DrawText(float X, float Y, const std::string& Text, std::int32_t Align) {
  OutTextLine(X, Y, 0, Text, 0, Align & 7, false);
}

}  // namespace pdf::internal
