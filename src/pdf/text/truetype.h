#pragma once
// Reader of the metrics that the PDF writer needs from a TrueType font file: widths of the
// Western code page, vertical metrics, bounding box, style and the font's name. Every read is
// checked against the file and against the table it belongs to; a file that is short, has a
// table outside the file, a count that runs past its table or a value the metrics cannot use
// is refused as a whole.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdf::text {

struct TrueTypeMetrics {
  std::string fontName;  // full name from the name table, low bytes, blanks dropped
  std::array<std::int16_t, 256> widths{};  // codes 0..255 of code page 1252, thousandths
  std::int32_t ascent = 0, descent = 0;    // thousandths of the em; descent negative or 0
  std::int32_t missingWidth = 0, averageWidth = 0, maxWidth = 0;
  std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float italicAngle = 0;
  bool bold = false, symbolic = false, fixedPitch = false;
};

// Reads the metrics of a whole font file. On a refusal returns nothing and, when error is
// given, puts there a short description of what is wrong.
std::optional<TrueTypeMetrics> ReadTrueType(std::string_view file, std::string* error = nullptr);

}  // namespace pdf::text
