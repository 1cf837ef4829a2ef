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

}  // namespace pdf::reader
