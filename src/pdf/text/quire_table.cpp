// Tables: a grid of columns fixed at the start and rows made as the cells reach them.
#include <algorithm>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

void QuireImpl::BeginTableWith(float X, float Y, float RowsHeight, const std::vector<float>& ColsWidth) {
  TableEntry t;
  t.originX = X;
  t.originY = Y;
  t.columnCount = static_cast<std::int32_t>(ColsWidth.size());
  t.columnX.push_back(X);
  for (float w : ColsWidth) t.columnX.push_back(t.columnX.back() + w);
  t.rowY = {Y, Y + RowsHeight};
  t.rowHeight = RowsHeight;
  tables.push_back(std::move(t));
  PushGraphicState();
}

void QuireImpl::TableRowHeight(float Value) {
  if (Value > 0 && !tables.empty()) tables.back().rowHeight = Value;
}

std::array<float, 4> QuireImpl::TableCell(std::int32_t Row, std::int32_t Col, std::int32_t RowSpan,
                                          std::int32_t ColSpan, std::int32_t Options, std::int32_t BoxBorder,
                                          float Ray) {
  if (tables.empty()) return {0, 0, 0, 0};
  TableEntry& t = tables.back();
  std::int32_t c = Col;
  if (c > t.columnCount) c = t.columnCount;
  if (c < 1) c = 1;
  std::int32_t s = ColSpan;
  // Wide arithmetic: a span near the integer limits must clamp, not wrap past the grid.
  if (std::int64_t{c} + ColSpan - 1 > t.columnCount) s = t.columnCount - c + 1;
  // A row before the first, a span that reaches before the first edge, or a negative span
  // whose cell starts past the rows it defines names no cell.
  const std::int64_t lastRowEdge = std::int64_t{Row} + RowSpan - 1;
  const std::int64_t lastColumnEdge = std::int64_t{c} + s - 1;
  const std::int64_t rowsDefined = std::max<std::int64_t>(static_cast<std::int64_t>(t.rowY.size()) - 1, lastRowEdge);
  if (Row < 1 || lastRowEdge < 0 || lastColumnEdge < 0 || lastRowEdge > 1000000 || Row - 1 > rowsDefined ||
      lastColumnEdge > t.columnCount) {
    CaptureError("TableCell", ErrorNumber::kSubscriptOutOfRange, "Cella fuori dalla tabella",
                 std::to_string(Row) + ", " + std::to_string(Col));
    return {0, 0, 0, 0};
  }
  while (static_cast<std::int64_t>(t.rowY.size()) - 1 < lastRowEdge) t.rowY.push_back(t.rowY.back() + t.rowHeight);
  t.lastRow = Row;
  t.lastColumn = c;
  t.lastRowSpan = RowSpan;
  t.lastColumnSpan = s;
  const float x = t.columnX[static_cast<std::size_t>(c - 1)];
  const float y = t.rowY[static_cast<std::size_t>(Row - 1)];
  const float width = t.columnX[static_cast<std::size_t>(lastColumnEdge)] - x;
  const float height = t.rowY[static_cast<std::size_t>(lastRowEdge)] - y;
  DrawRect(x, y, width, height, Options, BoxBorder, Ray);
  return {x, y, width, height};
}

void QuireImpl::EndTable() {
  if (tables.empty()) return;
  tables.pop_back();
  PopGraphicState();
}

}  // namespace pdf::internal
