#include "pdf/reader/page_tree.h"

#include <algorithm>
#include <cmath>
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

bool ParseBox(std::string_view text, float box[4]) {
  Token t = NextToken(text, 0);
  if (t.kind != TokenKind::ArrayOpen) return false;
  for (int i = 0; i < 4; ++i) {
    t = NextToken(text, t.end);
    double v = 0;
    if (t.kind != TokenKind::Regular || !ParseNumber(text.substr(t.begin, t.end - t.begin), v) ||
        !std::isfinite(v) || std::fabs(v) > 1e7)
      return false;
    box[i] = static_cast<float>(v);
  }
  return NextToken(text, t.end).kind == TokenKind::ArrayClose;
}

ShownBoxResult ShownPageBox(SourceReader& r, const std::string& pageText, ShownBox& shown) {
  float box[4], crop[4];
  if (!ParseBox(InheritedValue(r, pageText, "MediaBox"), box)) return ShownBoxResult::NoMediaBox;
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
  if (ParseBox(InheritedValue(r, pageText, "CropBox"), crop)) {
    if (crop[0] > crop[2]) std::swap(crop[0], crop[2]);
    if (crop[1] > crop[3]) std::swap(crop[1], crop[3]);
    box[0] = std::max(box[0], crop[0]);
    box[1] = std::max(box[1], crop[1]);
    box[2] = std::min(box[2], crop[2]);
    box[3] = std::min(box[3], crop[3]);
  }
  shown.x1 = box[0], shown.y1 = box[1], shown.x2 = box[2], shown.y2 = box[3];
  if (!(box[2] - box[0] > 0) || !(box[3] - box[1] > 0)) return ShownBoxResult::Empty;
  double rotation = 0;
  ParseNumber(InheritedValue(r, pageText, "Rotate"), rotation);
  if (!std::isfinite(rotation) || std::fabs(rotation) > 1e6) rotation = 0;
  // Turned clockwise in quarter turns, as a viewer shows the page.
  shown.quarterTurns = ((static_cast<int>(std::lround(rotation / 90.0)) % 4) + 4) % 4;
  return ShownBoxResult::Shown;
}

}  // namespace pdf::reader
