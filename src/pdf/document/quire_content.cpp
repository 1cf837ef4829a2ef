// Content buffers and the text utilities of the writer.
#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

// Routes drawing operators to one buffer at a time, a form object's before a tiling pattern's
// before the page's, and drops them when none is open. Each append starts with a carriage return,
// so operators stay separated.
ContentBuffer* QuireImpl::ContentInUse() {
  if (formObjectOpen) return &objectContent;
  if (tilingOpen) return &tilingContent;
  if (pageOpen) return &pageContent;
  return nullptr;
}

const std::string& QuireImpl::PendingContent() const {
  static const std::string kEmpty;
  if (formObjectOpen) return objectContent.Text();
  if (tilingOpen) return tilingContent.Text();
  if (pageOpen) return pageContent.Text();
  return kEmpty;
}

void QuireImpl::AppendContent(std::string_view text) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;  // nothing open to draw into
  // While pathDepth is 0, a path that PaintPath left unpainted is ended with n before the next
  // operator.
  if (buffer->pathOpen && pathDepth == 0) {
    buffer->Append("\rn");
    buffer->pathOpen = false;
  }
  buffer->Append("\r");
  buffer->Append(text);
}

void QuireImpl::AppendContent(std::initializer_list<std::string_view> parts) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;
  if (buffer->pathOpen && pathDepth == 0) {
    buffer->Append("\rn");
    buffer->pathOpen = false;
  }
  buffer->Append("\r");
  for (std::string_view part : parts) buffer->Append(part);
}

}  // namespace pdf::internal
