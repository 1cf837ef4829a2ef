#pragma once
// Content: the buffers that collect content lines (page, form object, tiling pattern) and the
// drawing state that content operators read and change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::internal {

// A growable byte buffer with amortised appends (page, form object and tiling content).
struct ContentBuffer {
  std::string text;
  bool pathOpen = false;  // a path was begun and not painted yet (painting bits 1 or 3, MoveTo)
  std::int32_t spaceDepth = 0;  // BeginSpace brackets ("q") opened in this content and not closed
  // Marked sections open in this content, innermost last: 'L' a layer, 'C' a conditional
  // section. Each content stream balances its own BDC and EMC.
  std::string markedSections;
  void Reset() {
    text.clear();
    pathOpen = false;
    spaceDepth = 0;
    markedSections.clear();
  }
  void Append(std::string_view s) { text.append(s); }
  const std::string& Text() const { return text; }
};

struct GraphicStateEntry {
  float scaleFactor = 1;
  float currentX = 0, currentY = 0;
  std::string fillColor, fillAlternate, lineColor, lineAlternate, textColor, textAlternate;
  bool fillNone = false, lineNone = false, textNone = false;
  std::string fontFamily;
  std::int32_t fontStyle = 0;
  float fontSize = 0;
  std::int32_t fontCharset = 0;
  float lineWidth = 0;
};

struct LastRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ContentState {
  ContentBuffer pageContent;
  bool formObjectOpen = false;
  ContentBuffer objectContent;
  bool tilingOpen = false, uncoloredTilingOpen = false;
  ContentBuffer tilingContent;
  std::string tilingAlias, tilingHeader;
  // Depth of the shapes appending segments right now (PathScope in quire_impl.h).
  std::int32_t pathDepth = 0;
};

struct DrawingState {
  float currentX = 0, currentY = 0;
  std::string fillColor = "#1 1 1", fillAlternate;
  bool fillNone = false;
  std::string lineColor = "#0 0 0", lineAlternate;
  bool lineNone = false;
  std::string textColor = "#0 0 0", textAlternate;
  bool textNone = false;
  float lineWidth = 0;
  // Set by the caller since the reset: only these are written again at each new page, so
  // content that relies on the initial black (an imported page) keeps it otherwise.
  bool lineWidthSet = false, fillColorSet = false, lineColorSet = false;
  LastRect lastRect;
  std::vector<GraphicStateEntry> stateStack;
};

}  // namespace pdf::internal
