// Scripts of the document and its pages, the PDF/A policy of the interactive objects, what
// the page end and the document end write for them, and the making of their state.
#include "pdf/document/internal/quire_impl.h"
#include "pdf/interactive/internal/interactive_state.h"

namespace pdf::internal {

void FreeConcernState::operator()(InteractiveState* state) const { delete state; }
ConcernState<InteractiveState> FreshInteractiveState() {
  return ConcernState<InteractiveState>(new InteractiveState());
}

// A true result tells the caller to stop. The error is recorded only in PDF/A mode, so ordinary
// documents pass through without a trace.
bool QuireImpl::RefusedInPdfa(std::string_view method, std::string_view what) {
  if (!pdfaMode) return false;
  CaptureError(method, ErrorNumber::kInvalidArgument, "Non ammesso in un documento PDF/A", what);
  return true;
}

// The script becomes an object of its own, and the returned number lets the caller refer to it as
// "n 0 R" in text that it writes later.
std::int32_t QuireImpl::WriteJavaScript(const std::string& script) {
  const std::int32_t n = NewObject();
  WriteLine("<<");
  WriteStream(script, 0, "", 0, codecs::StreamKind::Content);
  WriteEndObj();
  pdfaForbiddenWritten = true;
  return n;
}

// Slots 0 and 1 are the current page's open and close scripts, 2 to 8 belong to the document. The
// range check must come before the cast, because a negative number would turn into a huge index.
// Appended text gets no separator: "a();" then "b();" is held as "a();b();".
void QuireImpl::OnDocEvent(std::int32_t EventType, const std::string& Script, bool ResetScript) {
  if (RefusedInPdfa("OnDocEvent", "script")) return;
  if (EventType < 0 || EventType > 8) return;
  if (EventType >= 3 && EventType <= 7) RequireVersion(1);
  std::string& text = eventScripts[static_cast<std::size_t>(EventType)];
  if (ResetScript) text = Script;
  else text += Script;
  if (!text.empty()) pdfaForbiddenWritten = true;
}

// Only the two page slots are emptied. Slots 2 to 8 must keep their text until
// WriteDocumentInteractive reads them.
void QuireImpl::BeginPageInteractive() {
  eventScripts[0].clear();
  eventScripts[1].clear();
  interactive->formFields.clear();
}

// The script objects are written while the text is being built, since /AA needs their numbers. The
// page's fields are written even when there is no script and the result is empty.
std::string QuireImpl::WritePageInteractive(std::int32_t pageObject) {
  std::string aa;
  if (!eventScripts[0].empty())
    aa += " /O << /Type /Action /S /JavaScript /JS " + std::to_string(WriteJavaScript(eventScripts[0])) + " 0 R >>\r";
  if (!eventScripts[1].empty())
    aa += " /C << /Type /Action /S /JavaScript /JS " + std::to_string(WriteJavaScript(eventScripts[1])) + " 0 R >>\r";
  WritePageFields(*this, pageObject);
  return aa.empty() ? std::string() : "\n/AA <<" + aa + ">> ";
}

// Returns the lines for the catalog. The objects they refer to are written first, so that each
// line can hold a finished number.
std::string QuireImpl::WriteDocumentInteractive() {
  std::string catalog;
  auto line = [&catalog](const std::string& l) {
    if (!catalog.empty()) catalog += "\n";
    catalog += l;
  };
  const std::int32_t dests = WriteDests(*this);
  if (dests > 0) line("/Dests " + std::to_string(dests) + " 0 R");
  const std::string layers = WriteLayers(*this);
  if (!layers.empty()) line(layers);

  // Document scripts, in the order: opened, will close, will save, saved, will print,
  // printed, document level.
  static constexpr std::size_t kOrder[7] = {2, 3, 5, 7, 4, 6, 8};
  // Zero means that the event has no script. The numbers are collected first because three places
  // use them: /OpenAction, /AA and /Names.
  std::array<std::int32_t, 9> number{};
  for (std::size_t k : kOrder)
    if (!eventScripts[k].empty()) number[k] = WriteJavaScript(eventScripts[k]);
  if (number[2] != 0) line("/OpenAction << /S /JavaScript /JS " + std::to_string(number[2]) + " 0 R >> ");
  static constexpr std::pair<std::size_t, const char*> kDocumentKeys[5] = {
      {3, " /WC "}, {5, " /WS "}, {7, " /DS "}, {4, " /WP "}, {6, " /DP "}};
  std::string aa;
  for (const auto& [k, key] : kDocumentKeys)
    if (number[k] != 0)
      aa += std::string(key) + "<< /Type /Action /S /JavaScript /JS " + std::to_string(number[k]) + " 0 R >>\r";
  if (!aa.empty()) line("\n/AA <<" + aa + ">> ");

  // One names dictionary holds both the attached files and the document-level script.
  if (!interactive->embeddedFiles.empty() || number[8] != 0) {
    const std::int32_t n = NewObject();
    std::string t = "<< " + EmbeddedFilesTree(*this);
    if (number[8] != 0)
      t += " /JavaScript << /Names [ " + StringLiteral("globalscript") + " << /S /JavaScript /JS " +
           std::to_string(number[8]) + " 0 R >> ] >>";
    WriteLine(t + " >>");
    WriteEndObj();
    line("/Names " + std::to_string(n) + " 0 R");
  }
  // An empty text adds no line to the catalog.
  const std::string form = AcroFormText(*this);
  if (!form.empty()) line(form);
  return catalog;
}

}  // namespace pdf::internal
