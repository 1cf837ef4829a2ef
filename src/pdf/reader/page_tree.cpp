#include "pdf/reader/page_tree.h"

#include <set>

namespace pdf::reader {
namespace {
constexpr int kMaxTreeDepth = 64;

// A node that does not read as a dictionary (with kids, for a /Pages node) has lost the
// pages below it: that is recorded, and the walk goes on with the next kid.
void Unreadable(SourceReader& r, std::int32_t node, bool& damaged) {
  damaged = true;
  r.Fail(ErrorNumber::kInvalidFileFormat, "Nodo " + std::to_string(node) + " dell'albero delle pagine illeggibile");
}

void WalkPageTree(SourceReader& r, std::vector<std::int32_t>& pages, std::size_t maxPages, std::int32_t node,
                  std::set<std::int32_t>& visited, int depth, bool& damaged) {
  if (depth > kMaxTreeDepth) return;
  SourceCursor c = r.NewCursor(r.ObjectText(node));
  if (!c.FindKey("Kids")) return Unreadable(r, node, damaged);
  std::vector<std::int32_t> kids;
  c.ReadRefList(kids);
  for (const std::int32_t kid : kids) {
    if (!visited.insert(kid).second) continue;  // a tree that contains itself is cut here
    const std::string text = r.ObjectText(kid);
    if (NextToken(text, 0).kind != TokenKind::DictOpen) {
      Unreadable(r, kid, damaged);
      continue;
    }
    SourceCursor k = r.NewCursor(text);
    if (!k.FindKey("Type")) continue;
    const std::string type = k.ReadValue(false);
    if (type == "/Page") {
      if (pages.size() >= maxPages) return;
      pages.push_back(kid);
    } else if (type == "/Pages") {
      WalkPageTree(r, pages, maxPages, kid, visited, depth + 1, damaged);
    }
  }
}
}  // namespace

std::vector<std::int32_t> PageObjects(SourceReader& r, std::int32_t pagesRoot, std::size_t maxPages, bool* damaged) {
  std::vector<std::int32_t> pages;
  std::set<std::int32_t> visited{pagesRoot};
  bool lost = pagesRoot == 0;
  if (lost) r.Fail(ErrorNumber::kInvalidFileFormat, "Catalogo del documento illeggibile o senza albero delle pagine");
  else WalkPageTree(r, pages, maxPages, pagesRoot, visited, 0, lost);
  if (damaged != nullptr) *damaged = lost;
  return pages;
}

std::string InheritedValue(SourceReader& r, const std::string& text, std::string_view key) {
  std::string node = text;
  // Up the /Parent chain; a chain that comes back on itself is cut.
  for (int step = 0; step < kMaxTreeDepth; ++step) {
    SourceCursor c = r.NewCursor(node);
    if (c.FindKey(key)) return c.ReadValue(true);
    if (!c.FindKey("Parent")) return {};
    const std::int32_t parent = c.ReadRef();
    if (parent == 0) return {};
    node = r.ObjectText(parent);
  }
  return {};
}

}  // namespace pdf::reader
