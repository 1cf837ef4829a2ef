// Page import: a page of an existing PDF file drawn on the page being written as a form
// object. Its first import copies the page's content and every object its resources need
// (each once, under new numbers) and writes the form; every import places the form.
#include <cmath>
#include <deque>
#include <set>

#include "pdf/document/internal/public_call.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/import/internal/source_state.h"
#include "pdf/reader/page_tree.h"

namespace pdf::internal {

std::string PageBoxProblem(std::int32_t PageNumber, reader::ShownBoxResult problem);  // quire_sources.cpp

namespace {
// A stream dictionary with its /Length set to the bytes copied: a length given by reference
// or a wrong one in the source would otherwise not match the copy.
std::string WithLength(const std::string& dictionary, std::size_t length) {
  reader::SourceCursor c;
  c.SetReaderText(dictionary);
  const std::string value = " " + std::to_string(length);
  if (c.FindKey("Length")) {
    const std::size_t at = c.SourceGetPos();
    const std::size_t end = reader::ValueEnd(dictionary, at);
    if (end != std::string::npos) return dictionary.substr(0, at) + value + dictionary.substr(end);
  }
  const std::size_t open = dictionary.find("<<");
  if (open == std::string::npos) return dictionary;
  return dictionary.substr(0, open + 2) + " /Length" + value + dictionary.substr(open + 2);
}
}  // namespace

std::string QuireImpl::RenumberReferences(SourceDocument& d, std::string_view text,
                                          std::deque<std::int32_t>& pending, std::int32_t owner) {
  // Every "n g R" outside strings becomes the number of the object's copy, whatever its
  // generation; a copy's number is taken on first sight, so cycles end. In an encrypted
  // document the strings are encrypted with the key of the object that holds them (owner).
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t p = 0;
  for (;;) {
    const reader::Token t = reader::NextToken(text, p);
    if (t.kind == reader::TokenKind::End) {
      out.append(text.substr(p));
      return out;
    }
    out.append(text.substr(p, t.begin - p));
    std::int64_t number = 0, generation = 0;
    std::size_t end = 0;
    if (t.kind == reader::TokenKind::Regular && reader::ReferenceAt(text, t, number, generation, end)) {
      const bool known = number > 0 && static_cast<std::uint64_t>(number) < d.xref.size() &&
                         d.xref[static_cast<std::size_t>(number)].kind != 0;
      if (!known) {
        out += "null";  // a reference to an object that does not exist stands for null
      } else {
        reader::SourceXrefEntry& e = d.xref[static_cast<std::size_t>(number)];
        if (e.outputNumber == 0) {
          e.outputNumber = ++lastObjectNumber;
          pending.push_back(static_cast<std::int32_t>(number));
        }
        out += std::to_string(e.outputNumber) + " 0 R";
      }
      p = end;
    } else if (encryptionOn && owner != 0 &&
               (t.kind == reader::TokenKind::String || t.kind == reader::TokenKind::HexString)) {
      const std::string_view body = text.substr(t.begin + 1, t.end - t.begin - 2);
      std::string bytes;
      if (t.kind == reader::TokenKind::String) bytes = reader::UnescapeString(body);
      else if (!reader::DecodeHexString(body, bytes)) bytes.clear();
      out += "<" + codecs::AsciiHexText(EncryptForObject(bytes, owner)) + ">";
      p = t.end;
    } else {
      out.append(text.substr(t.begin, t.end - t.begin));
      p = t.end;
    }
  }
}

bool QuireImpl::CopyObjects(reader::SourceReader& r, SourceDocument& d, std::string& text, std::int32_t owner,
                            ImportCopies& copies) {
  std::deque<std::int32_t> pending;
  text = RenumberReferences(d, text, pending, owner);
  while (!pending.empty()) {
    const std::int32_t m = pending.front();
    pending.pop_front();
    copies.marked.push_back(m);
    ImportCopies::Copy copy;
    copy.number = d.xref[static_cast<std::size_t>(m)].outputNumber;
    reader::SourceObject o;
    const bool read = r.ReadObject(m, o, true);
    if (!read || !reader::IsWholeValue(o.text)) {
      // An object listed by the source that does not read would be copied as damage.
      copies.marked.insert(copies.marked.end(), pending.begin(), pending.end());
      return false;
    }
    // Pages and the catalog are never copied: a resource that points back into the page
    // tree would otherwise bring the whole source along.
    if (o.type == "Page" || o.type == "Pages" || o.type == "Catalog") {
      copy.text = "null";
    } else {
      copy.text = RenumberReferences(d, o.isStream ? WithLength(o.text, o.data.size()) : o.text, pending, copy.number);
      copy.isStream = o.isStream;
      if (o.isStream) copy.data = EncryptForObject(o.data, copy.number);
    }
    copies.copies.push_back(std::move(copy));
  }
  return true;
}

void QuireImpl::WriteCopies(const ImportCopies& copies) {
  for (const ImportCopies::Copy& c : copies.copies) {
    NewObject(c.number);
    WriteLine(c.text);
    if (c.isStream) {
      WriteRaw("stream\r\n");
      WriteRaw(c.data);
      WriteRaw("\nendstream\n");
    }
    WriteEndObj();
  }
}

namespace {
// A page's content: one stream kept as it is (with its filter), or several decoded and joined.
struct PageContent {
  std::string data, filter, decodeParms;
};

// The content streams of a page; false, with the reason, when a part does not decode.
bool ReadPageContent(reader::SourceReader& r, const std::string& pageText, PageContent& content, std::string& why) {
  std::vector<std::int32_t> parts;
  reader::SourceCursor c = r.NewCursor(pageText);
  if (c.FindKey("Contents")) c.ReadRefList(parts);
  if (parts.size() == 1) {
    reader::SourceObject o;
    if (r.ReadObject(parts[0], o, true) && o.isStream && !o.data.empty()) {
      content.data = std::move(o.data);
      content.filter = std::move(o.filter);
      content.decodeParms = std::move(o.decodeParms);
    }
    return true;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    reader::SourceObject o;
    if (!r.ReadObject(parts[i], o, true) || !o.isStream) continue;
    std::string decoded;
    if (!reader::DecodeStreamData(o.data, o.filter, o.decodeParms, decoded, why, std::size_t(1) << 30, o.decodedLength))
      return false;
    if (!content.data.empty()) content.data.push_back('\n');  // parts are separate pieces of content
    content.data += decoded;
  }
  return true;
}

// The form's matrix: it takes the visible box, turned, to (0, 0) - (width, height).
void FormMatrix(const reader::ShownBox& box, float m[6]) {
  const float x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
  switch (box.quarterTurns) {
    case 1: m[0] = 0, m[1] = -1, m[2] = 1, m[3] = 0, m[4] = -y1, m[5] = x2; break;
    case 2: m[0] = -1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = x2, m[5] = y2; break;
    case 3: m[0] = 0, m[1] = 1, m[2] = -1, m[3] = 0, m[4] = y2, m[5] = -x1; break;
    default: m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = -x1, m[5] = -y1; break;
  }
}

// The form object n that wraps the page's content.
void WriteForm(QuireImpl& q, std::int32_t n, const reader::ShownBox& box, const std::string& resources,
               const PageContent& content) {
  float m[6];
  FormMatrix(box, m);
  q.NewObject(n);
  q.WriteLine("<< /Type /XObject /Subtype /Form /FormType 1");
  q.WriteLine("   /BBox [" + q.NumberText(box.x1) + " " + q.NumberText(box.y1) + " " + q.NumberText(box.x2) + " " +
              q.NumberText(box.y2) + " ]");
  q.WriteLine("   /Matrix [" + q.NumberText(m[0]) + " " + q.NumberText(m[1]) + " " + q.NumberText(m[2]) + " " +
              q.NumberText(m[3]) + " " + q.NumberText(m[4]) + " " + q.NumberText(m[5]) + " ]");
  q.WriteLine("   /Resources " + resources);
  q.WriteLine("   /Length " + std::to_string(content.data.size()));
  if (!content.filter.empty()) q.WriteLine("   /Filter " + content.filter);
  if (!content.decodeParms.empty()) q.WriteLine("   /DecodeParms " + content.decodeParms);
  q.WriteLine(">>");
  q.WriteRaw("stream\r\n");
  q.WriteRaw(q.EncryptForObject(content.data, n));
  q.WriteRaw("\nendstream\n");
  q.WriteEndObj();
}
}  // namespace

bool QuireImpl::FirstImport(SourceDocument& d, std::int32_t s, std::int32_t PageNumber) {
  SourcePage& page = d.pages[static_cast<std::size_t>(PageNumber)];
  reader::SourceReader r(*d.source, d.xref, d.objectStreams);
  auto refuse = [&](ErrorNumber number, const std::string& why) {
    RecordReaderErrors(r, "ImportPage", d.fileName);
    CaptureError("ImportPage", number, why, d.fileName);
    return false;
  };
  const std::string pageText = r.ObjectText(page.objectNumber);
  if (!reader::IsWholeValue(pageText) || reader::NextToken(pageText, 0).kind != reader::TokenKind::DictOpen)
    return refuse(ErrorNumber::kInvalidFileFormat, "Pagina " + std::to_string(PageNumber) + " illeggibile");

  // The visible box, turned as the page is shown.
  reader::ShownBox box;
  if (const reader::ShownBoxResult shown = reader::ShownPageBox(r, pageText, box); shown != reader::ShownBoxResult::Shown)
    return refuse(ErrorNumber::kInvalidArgument, PageBoxProblem(PageNumber, shown));

  PageContent content;
  if (std::string why; !ReadPageContent(r, pageText, content, why))
    return refuse(ErrorNumber::kInvalidFileFormat,
                  "Contenuto della pagina " + std::to_string(PageNumber) + " non decodificabile: " + why);

  // The form's number is taken first: its own strings and stream are encrypted with it.
  const std::int32_t numbersBefore = lastObjectNumber;
  const std::int32_t n = ++lastObjectNumber;
  std::string resources = reader::InheritedValue(r, pageText, "Resources");
  if (reader::NextToken(resources, 0).kind != reader::TokenKind::DictOpen) resources = "<< >>";
  ImportCopies copies;
  if (!CopyObjects(r, d, resources, n, copies) ||
      (!content.filter.empty() && !CopyObjects(r, d, content.filter, n, copies)) ||
      (!content.decodeParms.empty() && !CopyObjects(r, d, content.decodeParms, n, copies))) {
    // Nothing was written: the numbers and marks taken go back.
    for (const std::int32_t m : copies.marked) d.xref[static_cast<std::size_t>(m)].outputNumber = 0;
    lastObjectNumber = numbersBefore;
    return refuse(ErrorNumber::kInvalidFileFormat,
                  "Oggetto danneggiato tra le risorse della pagina " + std::to_string(PageNumber));
  }
  WriteCopies(copies);
  WriteForm(*this, n, box, resources, content);

  const std::string name = resourcePrefix + "PDF_" + std::to_string(s) + "." + std::to_string(PageNumber);
  xobjectResources += "/" + name + " " + std::to_string(n) + " 0 R \r";
  page.objectNumber = -page.objectNumber;
  page.width = box.Width();
  page.height = box.Height();
  page.rotate = static_cast<std::int16_t>(box.quarterTurns * 90);
  return true;
}

void QuireImpl::ImportPage(const std::string& Filename, std::int32_t PageNumber, float DestX, float DestY,
                           float xDim, float YDim) {
  GetInfo(Filename);
  const std::int32_t s = sourceState->currentSource;
  if (s == 0) return;
  if (PageNumber < 0) {
    CaptureError("ImportPage", ErrorNumber::kSubscriptOutOfRange, "Numero di pagina fuori intervallo", Filename);
    return;
  }
  SourceDocument& d = sourceState->sources[static_cast<std::size_t>(s)];
  if (d.encrypted || PageNumber == 0 || PageNumber > d.pageCount) return;
  if (!Writing()) {
    CaptureError("ImportPage", ErrorNumber::kNoDocument, "Nessun documento aperto", Filename);
    return;
  }
  if (d.pages[static_cast<std::size_t>(PageNumber)].objectNumber > 0 && !FirstImport(d, s, PageNumber)) return;

  const SourcePage& page = d.pages[static_cast<std::size_t>(PageNumber)];
  const float w = page.width, h = page.height;
  if (xDim == 0 && YDim == 0) {
    xDim = w / scaleFactor;
    YDim = h / scaleFactor;
  } else if (xDim == 0) {
    xDim = YDim * w / h;
  } else if (YDim == 0) {
    YDim = xDim * h / w;
  }
  const float sx = xDim * scaleFactor / w, sy = YDim * scaleFactor / h;
  SetXY(DestX, DestY);
  const std::string name = resourcePrefix + "PDF_" + std::to_string(s) + "." + std::to_string(PageNumber);
  AppendContent("q");
  AppendContent(NumberText(sx) + " 0 0 " + NumberText(-sy) + " " + UnitText(DestX) + " " + UnitText(DestY + YDim) + " cm");
  AppendContent("/" + name + " Do");
  AppendContent("Q");
  SetLastRect(currentX, pageHeight - currentY, currentX + xDim * scaleFactor, pageHeight - currentY - YDim * scaleFactor);
  RequireVersion(d.versionIncrement);
}

}  // namespace pdf::internal

namespace pdf {

std::int32_t Quire::GetInfo(const std::string& Filename, std::string* PDFTitle, std::string* PDFSubject,
                            std::string* PDFAuthor, bool* PDFEncrypted, bool* PDFa) {
  return internal::PublicCall(
      *impl, "GetInfo", [&] { return impl->GetInfo(Filename, PDFTitle, PDFSubject, PDFAuthor, PDFEncrypted, PDFa); });
}
std::int32_t Quire::LoadSource(const std::string& Filename, std::string Bytes, std::string* PDFTitle,
                               std::string* PDFSubject, std::string* PDFAuthor, bool* PDFEncrypted, bool* PDFa) {
  return internal::PublicCall(*impl, "GetInfo", [&] {
    return impl->LoadSource(Filename, std::move(Bytes), PDFTitle, PDFSubject, PDFAuthor, PDFEncrypted, PDFa);
  });
}
bool Quire::GetInfoPage(const std::string& Filename, std::int32_t PageNumber, float* Width, float* Height,
                        std::int16_t* Rotate) {
  return internal::PublicCall(
      *impl, "GetInfoPage", [&] { return impl->GetInfoPage(Filename, PageNumber, Width, Height, Rotate); });
}
void Quire::ImportPage(const std::string& Filename, std::int32_t PageNumber, float DestX, float DestY, float xDim,
                       float YDim) {
  internal::PublicCall(
      *impl, "ImportPage", [&] { impl->ImportPage(Filename, PageNumber, DestX, DestY, xDim, YDim); }, DestX, DestY,
      xDim, YDim);
}

}  // namespace pdf
