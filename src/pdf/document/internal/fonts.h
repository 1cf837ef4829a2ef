#pragma once
// Fonts: the font records of the document, the current font and the text state, and the
// text tags of rich text.
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/metrics/metrics.h"

namespace pdf::internal {

// One font of the document in one style and charset: the record the metric loaders fill
// (key, isTrueType, baseName, widths, lineHeight, descent, charset, differences).
using FontRecord = metrics::FontRecord;

struct TextTagEntry {
  std::string name, family;
  std::int32_t style = -1, fontIndex = 0;
  float size = 0;
  std::int32_t charset = 0;
  std::string textColor, backColor;
};

struct FontState {
  std::vector<FontRecord> fontRecords;  // record n at index n - 1
  std::string fontFamily;
  std::int32_t fontStyle = 0, fontCharset = 0;
  float fontSize = 0;
  std::string fontResourceName;
  std::int32_t currentFont = 0;
  float charSpacing = 0, wordSpacing = 0, horizontalScaling = 100;
  std::vector<TextTagEntry> textTags;  // at most 255

  bool HasCurrentFont() const {
    return currentFont >= 1 && currentFont <= static_cast<std::int32_t>(fontRecords.size());
  }

  // The font chosen, as an operation that draws text in a font of its own saves it and
  // puts it back.
  struct FontChoice {
    std::string family, resourceName;
    std::int32_t style = 0, charset = 0, font = 0;
    float size = 0;
  };
  FontChoice CurrentFontChoice() const {
    return {fontFamily, fontResourceName, fontStyle, fontCharset, currentFont, fontSize};
  }
  void RestoreFontChoice(const FontChoice& c) {
    fontFamily = c.family;
    fontResourceName = c.resourceName;
    fontStyle = c.style;
    fontCharset = c.charset;
    fontSize = c.size;
    currentFont = c.font;
  }
};

}  // namespace pdf::internal
