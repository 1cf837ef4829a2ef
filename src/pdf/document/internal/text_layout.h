#pragma once
// Text boxes and tables: the box style and the open tables.
#include <cstdint>
#include <vector>

namespace pdf::internal {

struct TableEntry {
  float originX = 0, originY = 0;
  std::int32_t columnCount = 0;
  float rowHeight = 0;
  std::vector<float> columnX, rowY;  // edges: columnCount + 1 and rows defined + 1
  std::int32_t lastRow = 0, lastColumn = 0, lastRowSpan = 0, lastColumnSpan = 0;
};

struct TextLayoutState {
  float lineSpacing = 1;
  float boxIndentation = 0, boxPaddingLeft = 0, boxPaddingTop = 0, boxPaddingRight = 0,
        boxPaddingBottom = 0;
  std::int32_t boxBorder = 15;
  float boxRay = 0;
  std::vector<TableEntry> tables;  // innermost open table last
};

}  // namespace pdf::internal
