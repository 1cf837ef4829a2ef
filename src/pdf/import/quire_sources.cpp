// Source documents of the writer: registration of an existing PDF file (its cross-reference
// table, document information and page list), and the size and rotation of its pages.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "pdf/document/internal/quire_impl.h"
#include "pdf/import/internal/source_state.h"
#include "pdf/reader/page_tree.h"
#include "platform/codepage/codepage.h"

namespace pdf::internal {

void FreeConcernState::operator()(SourceState* state) const { delete state; }
ConcernState<SourceState> FreshSourceState() { return ConcernState<SourceState>(new SourceState()); }
namespace {
constexpr std::size_t kMaxPages = 1 << 20;

// A text string of the document information, a reference to one resolved, as code page 1252
// bytes (characters 1252 cannot hold become "?").
std::string InfoString(reader::SourceReader& r, reader::SourceCursor& c) {
  c.SkipBlanks();
  std::string value;
  const std::int32_t ref = c.ReadRef();
  if (ref != 0) {
    reader::SourceCursor o = r.NewCursor(r.ObjectText(ref));
    value = o.ReadValue(false);
  } else {
    value = c.ReadValue(false);
  }
  return platform::Utf8ToCp1252(reader::TextStringToUtf8(value));
}
}  // namespace

void QuireImpl::RecordReaderErrors(const reader::SourceReader& r, std::string_view method,
                                   const std::string& fileName) {
  for (const reader::ReaderError& e : r.Errors())
    CaptureError(method, e.number, e.description, fileName);
}

std::int32_t QuireImpl::FindSource(const std::string& Filename) const {
  for (std::int32_t i = 1; i <= sourceState->sourceCount; ++i) {
    if (sourceState->sources[static_cast<std::size_t>(i)].fileName == Filename) return i;
  }
  return 0;
}

namespace {
// The error of a source file that could not be opened.
void SourceOpenError(QuireImpl& q, int error, const std::string& Filename) {
  switch (error) {
    case EISDIR:
    case ENODEV:
      q.CaptureError("GetInfo", ErrorNumber::kPathFileAccess, "Il percorso non indica un file regolare", Filename);
      break;
    case EACCES:
    case EPERM:
      q.CaptureError("GetInfo", ErrorNumber::kPermissionDenied, "Autorizzazione negata", Filename);
      break;
    default:
      q.CaptureError("GetInfo", ErrorNumber::kFileNotFound, "File non trovato", Filename);
  }
}
}  // namespace

std::int32_t QuireImpl::GetInfo(const std::string& Filename, std::string* PDFTitle, std::string* PDFSubject,
                                std::string* PDFAuthor, bool* PDFEncrypted, bool* PDFa) {
  const std::int32_t found = FindSource(Filename);
  std::shared_ptr<const reader::ByteSource> source;
  if (found != 0) {
    // A file already read is only looked for (an import per page must stay cheap); one
    // read from a path must still be there.
    struct stat st {};
    const SourceDocument& d = sourceState->sources[static_cast<std::size_t>(found)];
    if (!d.fromBytes && !(::stat(Filename.c_str(), &st) == 0 && S_ISREG(st.st_mode))) {
      CaptureError("GetInfo", ErrorNumber::kFileNotFound, "File non trovato", Filename);
      sourceState->currentSource = 0;
      return 0;
    }
  } else {
    // A file the caller names: the host-file reader's open, regular files only, never
    // waited on.
    platform::File file = platform::OpenHostFile(Filename, std::numeric_limits<std::size_t>::max());
    if (!file) {
      SourceOpenError(*this, file.Error(), Filename);
      sourceState->currentSource = 0;
      return 0;
    }
    source = reader::FileSource::Open(std::move(file));
    if (!source) {
      CaptureError("GetInfo", ErrorNumber::kFileNotFound, "File non trovato", Filename);
      sourceState->currentSource = 0;
      return 0;
    }
  }
  return RegisterSource(Filename, found, std::move(source), false, PDFTitle, PDFSubject, PDFAuthor, PDFEncrypted,
                        PDFa);
}

std::int32_t QuireImpl::LoadSource(const std::string& Filename, std::string Bytes, std::string* PDFTitle,
                                   std::string* PDFSubject, std::string* PDFAuthor, bool* PDFEncrypted, bool* PDFa) {
  const std::int32_t found = FindSource(Filename);
  std::shared_ptr<const reader::ByteSource> source;
  if (found == 0) source = std::make_shared<reader::OwnedSource>(std::move(Bytes));
  return RegisterSource(Filename, found, std::move(source), true, PDFTitle, PDFSubject, PDFAuthor, PDFEncrypted,
                        PDFa);
}

std::int32_t QuireImpl::RegisterSource(const std::string& Filename, std::int32_t found,
                                       std::shared_ptr<const reader::ByteSource> source, bool fromBytes,
                                       std::string* PDFTitle, std::string* PDFSubject, std::string* PDFAuthor,
                                       bool* PDFEncrypted, bool* PDFa) {
  if (found == 0) {
    SourceDocument d;
    d.fileName = Filename;
    d.fromBytes = fromBytes;
    d.source = std::move(source);
    d.pages.resize(1);
    d.xref.resize(1);
    const std::int64_t h = reader::FindHeader(*d.source);
    if (h < 0) {
      CaptureError("GetInfo", ErrorNumber::kInvalidFileFormat, "Il file non \xE8 un documento PDF", Filename);
      sourceState->currentSource = 0;
      return 0;
    }
    // The document's offsets count from its header, whatever stands before it.
    if (h > 0) d.source = std::make_shared<reader::HeaderSource>(std::move(d.source), h);
    const reader::ByteSource& file = *d.source;
    const std::string head = file.Read(0, 8);
    const char major = head[5], minor = head[7];
    if (major >= '2' && major <= '9') d.versionIncrement = 4;
    else if (minor >= '0' && minor <= '9') d.versionIncrement = minor - '0' - 3;

    reader::SourceReader r(file, d.xref, d.objectStreams);
    std::int32_t root = 0, info = 0;
    const std::int64_t start = r.FindStartXref();
    if (start < 0) r.Fail(ErrorNumber::kInvalidFileFormat,
                          "Indirizzo dei riferimenti incrociati (startxref) mancante");
    else r.ReadXref(start, root, info, d.encrypted);
    if (d.encrypted) {
      CaptureError("GetInfo", ErrorNumber::kInvalidFileFormat,
                   "Il documento \xE8 cifrato e non pu\xF2 essere letto", Filename);
      if (PDFEncrypted != nullptr) *PDFEncrypted = true;
      sourceState->currentSource = 0;
      return 0;
    }
    if (info != 0) {
      reader::SourceCursor c = r.NewCursor(r.ObjectText(info));
      if (c.FindKey("Title")) d.title = InfoString(r, c);
      if (c.FindKey("Author")) d.author = InfoString(r, c);
      if (c.FindKey("Creator")) d.creator = InfoString(r, c);
      if (c.FindKey("Producer")) d.producer = InfoString(r, c);
      if (c.FindKey("Subject")) d.subject = InfoString(r, c);
    }
    reader::SourceCursor cat = r.NewCursor(root != 0 ? r.ObjectText(root) : std::string());
    if (root == 0) r.Fail(ErrorNumber::kInvalidFileFormat, "Catalogo del documento (/Root) mancante");
    // A catalog that does not read, names no page tree or a tree that does not read leaves
    // the document without (some of) its pages.
    const std::int32_t pagesRoot = cat.FindKey("Pages") ? cat.ReadRef() : 0;
    for (const std::int32_t object : reader::PageObjects(r, pagesRoot, kMaxPages, &d.pageTreeDamaged)) {
      SourcePage p;
      p.objectNumber = object;
      d.pages.push_back(p);
      ++d.pageCount;
    }
    if (cat.FindKey("Metadata")) {
      reader::SourceObject m;
      const std::int32_t ref = cat.ReadRef();
      if (ref != 0 && r.ReadObject(ref, m, true)) {
        std::string xml, why;
        if (!reader::DecodeStreamData(m.data, m.filter, m.decodeParms, xml, why, 1 << 24)) xml = m.data;
        d.pdfa = xml.find("xmlns:pdfaid=") != std::string::npos;
      }
    } else if (cat.FindKey("OutputIntents")) {
      const std::string v = cat.ReadValue(true);
      std::vector<std::int32_t> intents;
      cat.ParseRefArray(v, intents);
      if (!intents.empty()) d.pdfa = r.ObjectText(intents.front()).find("/GTS_PDFA1") != std::string::npos;
      else d.pdfa = v.find("/GTS_PDFA1") != std::string::npos;
    }
    RecordReaderErrors(r, "GetInfo", Filename);
    sourceState->sources.push_back(std::move(d));
    found = ++sourceState->sourceCount;
  }
  sourceState->currentSource = found;
  const SourceDocument& d = sourceState->sources[static_cast<std::size_t>(found)];
  if (d.pageTreeDamaged)
    CaptureError("GetInfo", ErrorNumber::kInvalidFileFormat, "Catalogo o albero delle pagine illeggibile", Filename);
  if (PDFTitle != nullptr) *PDFTitle = d.title;
  if (PDFSubject != nullptr) *PDFSubject = d.subject;
  if (PDFAuthor != nullptr) *PDFAuthor = d.author;
  if (PDFEncrypted != nullptr) *PDFEncrypted = false;
  if (PDFa != nullptr) *PDFa = d.pdfa;
  return d.pageCount;
}

// Why a page has no box to place (error 5).
std::string PageBoxProblem(std::int32_t PageNumber, reader::ShownBoxResult problem) {
  return "Pagina " + std::to_string(PageNumber) +
         (problem == reader::ShownBoxResult::NoMediaBox ? " senza MediaBox valida" : " di dimensioni nulle");
}

bool QuireImpl::GetInfoPage(const std::string& Filename, std::int32_t PageNumber, float* Width, float* Height,
                            std::int16_t* Rotate) {
  GetInfo(Filename);
  if (sourceState->currentSource == 0) return false;
  SourceDocument& d = sourceState->sources[static_cast<std::size_t>(sourceState->currentSource)];
  if (d.encrypted || PageNumber < 1 || PageNumber > d.pageCount) return false;
  // An imported page reports the size its import recorded; any other page the size its
  // import would place: the visible box, turned by the page's rotation.
  const SourcePage& page = d.pages[static_cast<std::size_t>(PageNumber)];
  float w = page.width, h = page.height;
  std::int16_t rotate = page.rotate;
  if (page.objectNumber > 0) {
    reader::SourceReader r(*d.source, d.xref, d.objectStreams);
    reader::ShownBox box;
    const reader::ShownBoxResult shown = reader::ShownPageBox(r, r.ObjectText(page.objectNumber), box);
    if (shown != reader::ShownBoxResult::Shown) {
      RecordReaderErrors(r, "GetInfoPage", Filename);
      CaptureError("GetInfoPage", ErrorNumber::kInvalidArgument, PageBoxProblem(PageNumber, shown), Filename);
      return false;
    }
    w = box.Width();
    h = box.Height();
    rotate = static_cast<std::int16_t>(box.quarterTurns * 90);
  }
  if (Width != nullptr) *Width = std::floor(w * 10 / scaleFactor) / 10;
  if (Height != nullptr) *Height = std::floor(h * 10 / scaleFactor) / 10;
  if (Rotate != nullptr) *Rotate = rotate;
  return true;
}

void QuireImpl::ClearImportMarks() {
  for (SourceDocument& d : sourceState->sources) {
    for (SourcePage& p : d.pages) p.objectNumber = std::abs(p.objectNumber);
    for (reader::SourceXrefEntry& e : d.xref) e.outputNumber = 0;
  }
}

}  // namespace pdf::internal
