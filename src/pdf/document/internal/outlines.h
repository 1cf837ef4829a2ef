#pragma once
// Outlines: the bookmark tree, entry 1 being the root (the document title).
#include <cstdint>
#include <string>
#include <vector>

namespace pdf::internal {

struct OutlineEntry {
  std::int32_t destinationType = 0;
  std::string caption;
  std::int16_t level = 0;
  std::int32_t page = 1;
  std::string colour;
  std::int16_t style = 0;
  std::string destinationText;
  std::int32_t parent = 0, self = 0, firstChild = 0, lastChild = 0, nextSibling = 0,
               previousSibling = 0;
};

struct OutlineState {
  std::vector<OutlineEntry> outlines;
};

}  // namespace pdf::internal
