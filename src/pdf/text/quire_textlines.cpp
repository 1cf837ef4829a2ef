// Text lines beyond DrawText: text along a circle, flowing text, and the text-state setters.
#include <cmath>
#include <limits>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

// Each character gets its own rotated space centred on its own slice of arc. The low three bits of
// Align place the text: 2 ends it at StartAngle, 4 centres it there, any other value starts it
// there.
void QuireImpl::DrawTextCircular(float X, float Y, float Ray, const std::string& Text, float StartAngle,
                                 std::int32_t Align) {
  if (!HasCurrentFont()) {
    CaptureError("DrawTextCircular", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return;
  }
  if (Ray == 0) {
    // A circle of no size has no arc to spread the characters on.
    CaptureError("DrawTextCircular", ErrorNumber::kInvalidArgument, "Raggio nullo");
    return;
  }
  // Turns widths into degrees: with Ray 57.3 one degree is about 1 unit long, so a character 10
  // wide takes about 10 degrees.
  const float degree = Ray * 0.0174532925199433f;  // arc length of one degree
  const float span = GetTextWidth(Text) / degree;
  float angle = StartAngle;
  if ((Align & 7) == 2) angle -= span;
  else if ((Align & 7) == 4) angle -= span / 2;
  for (char c : Text) {
    const std::string character(1, c);
    const float a = GetTextWidth(character) / degree;
    const float theta = angle + a / 2;
    const double radians = static_cast<double>(theta) * 3.14159265358979323846 / 180;
    // Y grows downwards, so theta 270 is the top of the circle, where the rotation is 0 and the
    // character stands upright.
    BeginSpace(X + Ray * static_cast<float>(std::cos(radians)), Y + Ray * static_cast<float>(std::sin(radians)),
               1, 1, 270 - theta);
    OutTextLine(0, 0, 0, character, 0, 4, false);
    EndSpace();
    angle += a;
  }
  // The rectangle covers the whole circle, however short the text, with Y flipped to count from
  // the page bottom.
  SetLastRect((X - Ray) * scaleFactor, pageHeight - (Y - Ray) * scaleFactor, (X + Ray) * scaleFactor,
              pageHeight - (Y + Ray) * scaleFactor);
  SetXY(X, Y);
}

void QuireImpl::WriteText(const std::string& Text, std::int32_t TextStyle, float PercenteSize) {
  if (!HasCurrentFont()) {
    CaptureError("WriteText", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return;
  }
  // Both values are put back at the end, so a raised or lowered run leaves the line and font size
  // unchanged; currentX is not restored.
  const float rememberedY = currentY, size = fontSize;
  // Styles other than raised, lowered and reduced draw the text as it is, on the line.
  float y = currentY / scaleFactor;
  if (TextStyle >= 1 && TextStyle <= 3) {
    // Measured before fontSize changes, so h is the full-size height.
    const float h = GetTextHeight();
    const float reduced = PercenteSize / 100 * fontSize;
    fontSize = reduced;
    const auto descent = static_cast<float>(fontRecords[static_cast<std::size_t>(currentFont) - 1].descent);
    // With descent -200, size 10 and reduced 5, style 2 adds 3 to currentY, which lowers the text.
    // Style 3 only shrinks it.
    if (TextStyle == 2) y = (currentY - descent * (size + reduced) / 1000) / scaleFactor;
    else if (TextStyle == 1) y = (currentY - descent * reduced / 1000) / scaleFactor - h / 2;
  }
  OutTextLine(currentX / scaleFactor, y, 0, Text, 0, 1, false);
  currentY = rememberedY;
  fontSize = size;
}

void QuireImpl::WriteTextLn(const std::string& Text) {
  if (!HasCurrentFont()) {
    CaptureError("WriteTextLn", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return;
  }
  // Unlike WriteText, currentY stays wherever OutTextLine leaves it.
  OutTextLine(currentX / scaleFactor, currentY / scaleFactor, 0, Text, 0, 1, true);
}

void QuireImpl::SetCharSpacing(float w) {
  charSpacing = w;
  AppendContent(NumberText(w) + " Tc");
}

void QuireImpl::SetWordSpacing(float w) {
  wordSpacing = w;
  AppendContent(NumberText(w) + " Tw");
}

// Tz takes a percentage, so 100 is normal width.
void QuireImpl::SetTextHorizontalScaling(float Percent) {
  horizontalScaling = Percent;
  AppendContent(NumberText(Percent) + " Tz");
}

void QuireImpl::SetTextMode(std::int32_t Mode) {
  // Tested before the mode range, so 40000 reports an overflow while 9 reports an invalid
  // argument.
  if (Mode < std::numeric_limits<std::int16_t>::min() || Mode > std::numeric_limits<std::int16_t>::max()) {
    CaptureError("SetTextMode", ErrorNumber::kOverflow, "Overflow");
    return;
  }
  if (Mode < 0 || Mode > 7) {
    // Only the eight rendering modes are valid operands.
    CaptureError("SetTextMode", ErrorNumber::kInvalidArgument,
                 "Modo di resa del testo non valido", std::to_string(Mode));
    return;
  }
  AppendContent(std::to_string(Mode) + " Tr");
}

}  // namespace pdf::internal
