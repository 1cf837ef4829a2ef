#pragma once
// The page tree of a source document: its pages in order, and the values a page inherits from
// the nodes above it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/reader/source_reader.h"

namespace pdf::reader {

// The page objects below a /Pages node, in document order, at most maxPages of them. A node
// met twice (a tree that contains itself) and nodes deeper than the limit are left out. No
// node (0), or a node that does not read, is an error of the reader (321) and sets *damaged.
std::vector<std::int32_t> PageObjects(SourceReader& r, std::int32_t pagesRoot, std::size_t maxPages,
                                      bool* damaged = nullptr);

// The key's value in a page-tree node's text or, when absent, in its nearest ancestor; empty
// when no node up the /Parent chain has it.
std::string InheritedValue(SourceReader& r, const std::string& text, std::string_view key);

// A box entry such as "[0 0 595 842]": its four numbers, each finite and at most 1e7 in size;
// false for anything else.
bool ParseBox(std::string_view text, float box[4]);

// The part of a page that a viewer shows, and that an import places: the MediaBox cut by the
// CropBox (each inherited up the tree, its corners put in order), with the page's /Rotate as
// quarter turns clockwise.
struct ShownBox {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // points
  int quarterTurns = 0;                  // 0 to 3
  // The size as shown, turned.
  float Width() const { return quarterTurns % 2 == 1 ? y2 - y1 : x2 - x1; }
  float Height() const { return quarterTurns % 2 == 1 ? x2 - x1 : y2 - y1; }
};
enum class ShownBoxResult { Shown, NoMediaBox, Empty };
ShownBoxResult ShownPageBox(SourceReader& r, const std::string& pageText, ShownBox& box);

}  // namespace pdf::reader
