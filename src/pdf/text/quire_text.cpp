// Text lines: the one writer of text operators, and DrawText.
#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

void QuireImpl::OutTextLine(float X, float Y, float width, const std::string& text, float indentation,
                            std::int32_t flags, bool newLine) {
  if (currentFont < 1 || currentFont > static_cast<std::int32_t>(fontRecords.size())) {
    CaptureError("DrawText", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return;
  }
  const FontRecord& font = fontRecords[static_cast<std::size_t>(currentFont) - 1];
  const std::int32_t mode = flags & (1 | 2 | 4 | 64 | 128 | 256);
  std::string line = text;
  const float rememberedScaling = horizontalScaling;
  const bool fitMode = mode == 128 || mode == 256;
  if (fitMode) horizontalScaling = 100;

  float M = 0, D = 0, blankWidth = 0;
  int blanks = 0;
  if (mode == 64) {
    std::string collapsed;
    for (char c : line)
      if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    line = collapsed;
    const float unit = fontSize / 1000 * horizontalScaling / 100 / scaleFactor;
    for (char ch : line) {
      if (ch == ' ') ++blanks;
      else M += font.widths[static_cast<unsigned char>(ch)] * unit;
    }
    blankWidth = font.widths[32] * unit;
    D = M + static_cast<float>(blanks) * blankWidth;
  } else {
    M = D = GetTextWidth(line);
  }
  if (indentation != 0) M += indentation;

  float O = 0;
  std::string opening, closing;
  if (mode == 2) {
    O = width - M;
  } else if (mode == 4) {
    O = (width - M) / 2;
  } else if (mode == 64) {
    if (blanks > 0) {
      const float E = width - M - static_cast<float>(blanks) * blankWidth;
      opening = UnitText(E / static_cast<float>(blanks)) + " Tw ";
      closing = std::string(" ") + NumberText(wordSpacing) + " Tw";
      D += E;
    }
  } else if (fitMode && M > 0) {
    // A line measured 0 wide has no scaling that could fit it.
    if (M > width) {
      opening = NumberText(width * 100 / M) + " Tz ";
      closing = std::string(" ") + NumberText(rememberedScaling) + " Tz";
    } else if (mode == 256) {
      opening = NumberText(width * 100 / M) + " Tz ";
      closing = "  " + NumberText(rememberedScaling) + " Tz";
    }
  }
  if (indentation != 0) O += indentation;

  const float d = fontSize * static_cast<float>(font.descent) / 1000;
  const float h = GetTextHeight();
  const float x = (O + X) * scaleFactor;
  SetLastRect(x, pageHeight - Y * scaleFactor + d, (O + X + M) * scaleFactor,
              (h * lineSpacing - Y) * scaleFactor + d + pageHeight);

  const bool recolour = textColor != fillColor || textAlternate != fillAlternate;
  if (recolour) {
    std::string alternate = textAlternate;
    FillColorOp(textColor, alternate);
  }
  const std::string size = NumberText(fontSize), left = NumberText(x), top = UnitText(Y);
  const std::string escaped = EscapeText(line);
  AppendContent("BT");
  AppendContent({"/", resourcePrefix, fontResourceName, " ", size, " Tf "});
  AppendContent({"1 0 0 -1 ", left, " ", top, " Tm"});
  AppendContent({opening, "(", escaped, ") Tj", closing});
  AppendContent("ET");
  if (fontStyle & (4 | 8 | 16)) {
    AppendContent("q");
    if (lineColor != textColor || lineAlternate != textAlternate) StrokeColorOp(textColor, textAlternate);
    AppendContent(NumberText(fontSize / 16) + " w ");
    AppendContent("1 0 0 1 " + NumberText(x) + " " + UnitText(Y) + " cm");
    const float offsets[3] = {fontSize / 8, fontSize * -0.8f, fontSize * -0.3f};
    const std::int32_t bits[3] = {4, 8, 16};
    for (int i = 0; i < 3; ++i) {
      if (!(fontStyle & bits[i])) continue;
      const std::string v = NumberText(offsets[i]);
      AppendContent("0 " + v + " m " + UnitText(D) + " " + v + " l S");
    }
    AppendContent("Q");
  }
  if (recolour) {
    std::string alternate = fillAlternate;
    FillColorOp(fillColor, alternate);
    if (fillColor.empty()) fillNone = true;
  }
  if (newLine) {
    currentX = 0;
    currentY = Y * scaleFactor + h * scaleFactor * lineSpacing;
  } else {
    currentX = (D + X) * scaleFactor;
    currentY = Y * scaleFactor;
  }
  horizontalScaling = rememberedScaling;
}

void QuireImpl::DrawText(float X, float Y, const std::string& Text, std::int32_t Align) {
  OutTextLine(X, Y, 0, Text, 0, Align & 7, false);
}

}  // namespace pdf::internal
