// Content buffers and the text utilities of the writer.
#include "quire.h"

namespace pdf {

ContentBuffer* Quire::ContentInUse() {
  if (formObjectOpen) return &objectContent;
  if (tilingOpen) return &tilingContent;
  if (pageOpen) return &pageContent;
  return nullptr;
}

const std::string& Quire::PendingContent() const {
  static const std::string kEmpty;
  if (formObjectOpen) return objectContent.Text();
  if (tilingOpen) return tilingContent.Text();
  if (pageOpen) return pageContent.Text();
  return kEmpty;
}

void Quire::AppendContent(std::string_view text) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;  // nothing open to draw into
  if (buffer->pathOpen && pathDepth == 0) {
    buffer->Append("\rn");
    buffer->pathOpen = false;
  }
  buffer->Append("\r");
  buffer->Append(text);
}

void Quire::AppendContent(std::initializer_list<std::string_view> parts) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;
  if (buffer->pathOpen && pathDepth == 0) {
    buffer->Append("\rn");
    buffer->pathOpen = false;
  }
  buffer->Append("\r");
  for (std::string_view part : parts) buffer->Append(part);
}

std::string Quire::ReplaceText(std::string_view text, std::string_view find,
                               std::string_view replacement, std::int32_t start,
                               std::int32_t count) {
  if (find.empty() || count <= 0) return std::string(text);
  std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, std::min(from, text.size())));
  std::int32_t done = 0;
  while (from < text.size() && done < count) {
    const std::size_t at = text.find(find, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + find.size();
    ++done;
  }
  if (from < text.size()) out.append(text.substr(from));
  return out;
}

std::vector<std::string> Quire::SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty() || separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(from));
      return pieces;
    }
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
}

}  // namespace pdf
