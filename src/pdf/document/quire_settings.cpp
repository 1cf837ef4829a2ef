// Document settings and the XMP metadata packet.
#include "pdf/document/internal/quire_impl.h"

#include "platform/codepage/codepage.h"

namespace pdf::internal {
namespace {

// Document text (code page 1252) as XML character data in UTF-8. Control characters that
// XML cannot carry are left out.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Each continue goes on with the next character of the loop, so an escaped character is not
    // also copied below.
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\'': out += "&apos;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    // Bytes are tested by the character they stand for, not by their own value: 0x80 is the euro
    // sign, U+20AC, and stays, although the byte itself lies in the range dropped here.
    if (platform::Cp1252ToUnicode(c) >= 0x80 && platform::Cp1252ToUnicode(c) <= 0x9F) continue;
    out.push_back(ch);
  }
  // Converted last, so the tests above see one byte per character. The escapes are plain ASCII and
  // pass through unchanged.
  return platform::Cp1252ToUtf8(out);
}

// Indexed by the transition number, 0 to 17. Each entry but the first closes the dictionary that
// SetPageTransition opens, so a new one must end with its own closing brackets.
constexpr const char* kTransitions[18] = {
    "",
    "/S /Split /Dm /H /M /I >> ",
    "/S /Split /Dm /V /M /I >> ",
    "/S /Split /Dm /H /M /O >> ",
    "/S /Split /Dm /V /M /O >> ",
    "/S /Wipe /Di 180 >> ",
    "/S /Wipe /Di 0 >> ",
    "/S /Wipe /Di 270 >> ",
    "/S /Wipe /Di 90 >> ",
    "/S /Box /M /I >> ",
    "/S /Box /M /O >> ",
    "/S /Blinds /Dm /H >> ",
    "/S /Blinds /Dm /V >> ",
    "/S /Dissolve >> ",
    "/S /Glitter /Di 0 >> ",
    "/S /Glitter /Di 270 >> ",
    "/S /Glitter /Di 315 >> ",
    "/S /R >> "};

}  // namespace

void QuireImpl::SetDocProperty(const std::string& DocTitle, const std::string& DocSubject,
                               const std::string& DocAuthor, const std::string& DocCreator,
                               const std::string& DocProducer, const std::string& DocKeywords) {
  // Title, subject and keywords are replaced even by empty text, which clears them; an empty
  // author, creator or producer keeps the value already set.
  docTitle = DocTitle;
  docSubject = DocSubject;
  docKeywords = DocKeywords;
  if (!DocAuthor.empty()) docAuthor = DocAuthor;
  if (!DocCreator.empty()) docCreator = DocCreator;
  if (!DocProducer.empty()) docProducer = DocProducer;
  // The first outline entry shows the document title, so it must follow a change made after the
  // outline was begun.
  if (!outlines.empty()) outlines.front().caption = docTitle;
}

void QuireImpl::SetLabel(std::int32_t PageLabel, const std::string& LabelPrefix,
                         std::int16_t FirstValue) {
  static constexpr const char* kStyles[6] = {"", " /S /D", " /S /R", " /S /r", " /S /A", " /S /a"};
  // Any other number adds no range. The styles are decimal, upper and lower Roman, then upper and
  // lower letters.
  if (PageLabel < 1 || PageLabel > 5) return;
  LabelRange r;
  // PDF counts label ranges from page index 0. With page 3 open the range starts at index 2, that
  // same page; once it is closed, index 3 makes it start with the next page.
  r.index = pageOpen ? currentPage - 1 : currentPage;
  r.style = kStyles[PageLabel];
  r.prefix = LabelPrefix;  // its literal is formed with the catalog that holds it
  r.firstValue = FirstValue;
  pageLabels.push_back(std::move(r));
}

void QuireImpl::SetMemoryUsage(std::int16_t Value) {
  // A value outside 1 to 10 is ignored and the earlier factor stays.
  if (Value >= 1 && Value <= 10) memoryFactor = static_cast<std::uint8_t>(Value);
}

void QuireImpl::SetPageTransition(std::int32_t Transition, float ShowTime, float TransTime) {
  if (Transition < 0 || Transition > 17) return;  // no style to close the dictionary with
  // Transition 0 gives empty text and so removes an earlier choice. Number 5 gives a dictionary
  // with the duration followed by /S /Wipe /Di 180.
  const std::string text =
      Transition == 0 ? std::string()
                      : "<< /Type /Trans /D " + NumberText(TransTime) + " " + kTransitions[Transition];
  // An open page takes the setting for itself; between pages it becomes the document's own.
  if (pageOpen) {
    pageTransition = text;
    pageTransitionTime = ShowTime;
  } else {
    docTransition = text;
    docTransitionTime = ShowTime;
  }
}

void QuireImpl::SetPDFa(bool Value) {
  // An archival file may not be encrypted.
  if (Value && encryptionOn) {
    // The message is in code page 1252, written as hex escapes. An escape runs on through any hex
    // digit after it, so the blank following it matters.
    CaptureError("SetPDFa", ErrorNumber::kInvalidArgument, "Un documento protetto non pu\xF2 essere PDF/A");
    return;
  }
  // Nor hold scripts, embedded files, form fields or layers already written.
  if (Value && pdfaForbiddenWritten) {
    CaptureError("SetPDFa", ErrorNumber::kInvalidArgument,
                 "Il documento contiene gi\xE0 script, allegati, campi o livelli: non pu\xF2 essere PDF/A");
    return;
  }
  // Reached with false in every case, since both refusals apply only to switching on. A refused
  // call leaves the mode as it was, and switching off does not take back the required version.
  pdfaMode = Value;
  if (Value) RequireVersion(1);
}

void QuireImpl::SetPrecision(std::int32_t w) {
  // The earlier precision stays when the value is outside 0 to 6.
  if (w >= 0 && w <= 6) precision = w;
}

void QuireImpl::SetViewerPreferences(std::int32_t Mode) {
  // In PDF/A mode the caller's bits are kept; EndDoc leaves out the page modes that need a
  // later version than PDF/A-1 allows.
  viewerPreferences = Mode;
}

// Reads the document fields as they stand at the call, so properties, creation time and PDF/A mode
// must be settled before it.
std::string QuireImpl::WriteXmpMetadata() const {
  const QuireLocalTime& t = creationTime;
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  // The sign is taken off first, because dividing a negative offset would give negative hours and
  // minutes. An offset of -210 becomes 210 and is written as -03:30.
  const int off = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
  const std::string d = std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + "T" +
                        two(t.hour) + ":" + two(t.minute) + ":" + two(t.second) +
                        (t.utcOffsetMinutes < 0 ? "-" : "+") + two(off / 60) + ":" + two(off % 60);
  std::string x;
  // Puts a carriage return between lines, with none before the first or after the last.
  auto line = [&x](const std::string& s) {
    if (!x.empty()) x += '\r';
    x += s;
  };
  line("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>");
  line("<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
       "xmlns:iX='http://ns.adobe.com/iX/1.0/'>");
  line("  <rdf:Description rdf:about='' xmlns='http://purl.org/dc/elements/1.1/' "
       "xmlns:dc='http://purl.org/dc/elements/1.1/'>");
  // Title and description are lists of language alternatives, here with the default alone; the
  // creator is an ordered list with one name.
  line("     <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + XmlText(docTitle) +
       "</rdf:li></rdf:Alt></dc:title>");
  line("     <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + XmlText(docSubject) +
       "</rdf:li></rdf:Alt></dc:description>");
  line("     <dc:creator><rdf:Seq><rdf:li>" + XmlText(docAuthor) + "</rdf:li></rdf:Seq></dc:creator>");
  line("  </rdf:Description>");
  line("  <rdf:Description rdf:about='' xmlns='http://ns.adobe.com/pdf/1.3/' "
       "xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>");
  line("     <pdf:Producer>" + XmlText(docProducer) + "</pdf:Producer>");
  line("     <pdf:Keywords>" + XmlText(docKeywords) + "</pdf:Keywords>");
  line("  </rdf:Description>");
  line("  <rdf:Description rdf:about='' xmlns='http://ns.adobe.com/xap/1.0/' "
       "xmlns:xap='http://ns.adobe.com/xap/1.0/'>");
  line("    <xap:MetadataDate>" + d + "</xap:MetadataDate>");
  line("    <xap:CreateDate>" + d + "</xap:CreateDate>");
  line("    <xap:CreatorTool>" + XmlText(docCreator) + "</xap:CreatorTool>");
  line("  </rdf:Description>");
  // Part 1 with conformance B declares the file PDF/A-1b, so it is written only when SetPDFa has
  // switched the mode on.
  if (pdfaMode) {
    line("  <rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>");
    line("    <pdfaid:part>1</pdfaid:part>");
    line("    <pdfaid:conformance>B</pdfaid:conformance>");
    line("  </rdf:Description>");
  }
  line("</rdf:RDF>");
  // The r marks the packet as read-only, telling other programs not to edit it in place.
  line("<?xpacket end='r'?>");
  return x;
}

}  // namespace pdf::internal
