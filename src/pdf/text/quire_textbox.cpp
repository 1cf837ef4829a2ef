// Text boxes: the box style shared with rich text, and DrawTextBox, which flows a text into a
// rectangle and gives back what did not fit.
#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

// Keeps a box style shared by later calls and flows plain text into a rectangle with it. The
// lengths are stored multiplied by scaleFactor and divided by it again when used, so the style
// must be set before the text is drawn. DrawTextBox first breaks the text into lines until the
// height is used up, then places the block vertically, draws the box and hands each line to
// OutTextLine. What did not fit is returned in a form the next call accepts as its text.
void QuireImpl::SetBoxStyle(float LineSpacing, float Indentation, float PaddingLeft, float PaddingTop,
                            float PaddingRight, float PaddingBottom, std::int32_t BoxBorder, float Ray) {
  // A spacing of 0 would put every line of a box on one baseline: it is refused and the
  // spacing in force kept; a negative value keeps it too, by design.
  if (LineSpacing == 0) CaptureError("SetBoxStyle", ErrorNumber::kInvalidArgument, "Interlinea nulla non ammessa");
  else if (LineSpacing > 0) lineSpacing = LineSpacing;
  boxIndentation = Indentation * scaleFactor;
  boxPaddingLeft = PaddingLeft * scaleFactor;
  boxPaddingTop = PaddingTop * scaleFactor;
  boxPaddingRight = PaddingRight * scaleFactor;
  boxPaddingBottom = PaddingBottom * scaleFactor;
  boxBorder = BoxBorder;
  boxRay = Ray;
}

std::string QuireImpl::DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text,
                                   std::int32_t Align, std::int32_t Options) {
  const float s = scaleFactor;
  if (Text.empty()) {
    SetXY(X, Options == 1 ? Y : Y + Height);
    return {};
  }
  if (!HasCurrentFont()) {
    CaptureError("DrawTextBox", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return Text;
  }
  if (Width == 0) Width = GetPageWidth(true) - X;
  const float xi = X + boxPaddingLeft / s;
  const float wi = Width - (boxPaddingLeft + boxPaddingRight) / s;
  const float yi = Y + boxPaddingTop / s;
  const float hi = (Height == 0 ? GetPageHeight(true) - Y : Height) - (boxPaddingTop + boxPaddingBottom) / s;
  const float ind = boxIndentation / s;
  // L and t are in scaled units, while xi, yi, wi and hi are in user units, hence the factors s
  // below.
  const float L = GetTextHeight() * s * lineSpacing;
  const float b = GetTextWidth(" ");
  if (!(L > 0)) {
    // Lines of no height would all share one baseline and any box would take them all.
    CaptureError("DrawTextBox", ErrorNumber::kInvalidArgument, "Altezza della riga nulla");
    return Text;
  }

  // Continuation mark and normalisation.
  std::string text = Text;
  // A leading zero code marks text resumed inside a paragraph, whose first line is not drawn
  // indented.
  const bool continued = text.front() == '\0';
  if (continued) text.erase(0, 1);
  if (Align & 64)
    while (text.find("  ") != std::string::npos) text = ReplaceText(text, "  ", " ");
  text = ReplaceText(text, "\r\n", "\r");
  while (text.find("\r\r") != std::string::npos) text = ReplaceText(text, "\r\r", "\r \r");
  if (!text.empty() && text.back() == '\r') text += ' ';

  // Line building, paragraph by paragraph, until the box height is full.
  struct Line {
    std::string text;
    bool first = false, last = false;
  };
  std::vector<Line> lines;
  const std::vector<std::string> paragraphs = SplitText(text, "\r");
  // These two modes scale a line to the width when it is drawn, so a paragraph stays on one line.
  const bool noWrap = (Align & (128 | 256)) != 0;
  std::string remainder;
  bool full = false;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (full) {
      if (!remainder.empty()) remainder += "\r\n";
      remainder += paragraphs[p];
      continue;
    }
    const std::vector<std::string> words = SplitText(paragraphs[p], " ");
    std::vector<float> widths;
    widths.reserve(words.size());
    for (const std::string& w : words) widths.push_back(GetTextWidth(w));
    float running = ind;
    std::size_t next = 0;
    while (next < words.size()) {
      Line line;
      line.first = next == 0 && !(p == 0 && continued);
      // The first word is taken without a width test, so a word wider than the box still gets a
      // line and the loop advances.
      line.text = words[next];
      running += widths[next];
      std::size_t k = 1;
      for (++next; next < words.size(); ++next, ++k) {
        // k counts the blanks so far: with b = 3, words of 20 and 30 need 53 and break in a width
        // of 50.
        if (!(static_cast<float>(k) * b + running + widths[next] <= wi) && !noWrap) break;
        line.text += " " + words[next];
        running += widths[next];
      }
      line.last = next == words.size();
      lines.push_back(std::move(line));
      running = 0;
      // Asks whether one more line would fit: with L = 12 and a height of 40, the third line fills
      // the box because four need 48. The first line is kept even in a lower box.
      if (!(hi * s >= static_cast<float>(lines.size() + 1) * L)) {
        full = true;
        break;
      }
    }
    if (full && next < words.size()) {
      remainder = std::string(1, '\0');
      for (std::size_t w = next; w < words.size(); ++w) remainder += (w == next ? "" : " ") + words[w];
    }
  }

  const auto n = static_cast<float>(lines.size());
  if (Height == 0) Height = (boxPaddingTop + boxPaddingBottom + n * L) / s;
  float t;
  // t is the bottom of the first line. Centring three lines of 12 puts it 6 above the middle and
  // the last 18 below.
  if (Align & 32) t = L / 2 * (2 - n) + (hi / 2 + yi) * s;
  else if (Align & 16) t = (hi + yi) * s - L * (n - 1);
  else t = yi * s + L;
  t += fontSize * static_cast<float>(fontRecords[static_cast<std::size_t>(currentFont) - 1].descent) / 1000;
  if (Options != 1) DrawRect(X, Y, Width, Height, Options, boxBorder, boxRay);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // A paragraph's last line is not stretched when justifying.
    const std::int32_t flags = (Align & 64) && line.last ? 1 : Align;
    OutTextLine(xi, (static_cast<float>(i) * L + t) / s, wi, line.text, line.first ? ind : 0, flags, false);
  }
  // Must follow the loop, since OutTextLine sets the last rectangle and moves the pen for each
  // line.
  SetLastRect(X * s, pageHeight - Y * s, (X + Width) * s, pageHeight - Y * s - n * L);
  SetXY(X, Options == 1 ? Y + n * L / s : Y + Height);
  return remainder;
}

}  // namespace pdf::internal
