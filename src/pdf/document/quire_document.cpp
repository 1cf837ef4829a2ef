// Document begin and end: the file header, everything that waits for the end of the
// document, the cross-reference table, the trailer and the version patch.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pdf/document/internal/quire_impl.h"

#include "pdf/document/output_profile.h"
#include "platform/process/process.h"

namespace pdf::internal {
namespace fs = std::filesystem;

std::string QuireImpl::BeginDoc(const std::string& strFileName) {
  // The pages, objects and resources of a document stay in the instance until Abort: a
  // second document begun on top of them would name objects of the first and come out
  // damaged, so it is refused and whatever is open is left as it is.
  if (documentBegun) {
    CaptureError("BeginDoc", ErrorNumber::kInvalidArgument,
                 "Un documento \xE8 gi\xE0 stato iniziato: prima di un altro serve Abort",
                 strFileName);
    return std::string();
  }
  const double r = Random();
  outputFailed = false;
  documentFinished = false;
  bytesWritten = 0;

  if (!OpenOutput(strFileName, r)) return std::string();
  documentBegun = true;
  ClearImportMarks();
  WriteLine("%PDF-1.3");
  WriteLine("%\xFF\xFF\xFF\xFF");
  WriteLine("% Quire Library " + Version());
  lastObjectNumber = 3;
  if (xrefOffsets.size() < 4) xrefOffsets.resize(4);
  return outputPath;
}

std::string QuireImpl::ResourceText() const {
  std::string t = "<< ";
  if (!fontResources.empty()) t += "/Font <<\r" + fontResources + ">>\r";
  t += "/ProcSet [/PDF /Text";
  if (imageCount > 0) t += " /ImageB /ImageC /ImageI";
  t += "]\r";
  if (!xobjectResources.empty()) t += "/XObject <<\r" + xobjectResources + ">>\r";
  if (!extGStateResources.empty()) t += "/ExtGState << " + extGStateResources + " >>\r";
  if (!propertiesResources.empty()) t += "/Properties <<" + propertiesResources + ">>\r";
  return t;
}

std::string QuireImpl::PageLabelsText() const {
  // Ranges sorted by their first page (a number tree needs ascending keys); a later call for
  // the same page replaces the earlier one.
  std::vector<LabelRange> ranges = pageLabels;
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const LabelRange& a, const LabelRange& b) { return a.index < b.index; });
  std::string t;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i + 1 < ranges.size() && ranges[i + 1].index == ranges[i].index) continue;
    const LabelRange& r = ranges[i];
    t += std::to_string(r.index) + " << " + r.style;
    if (!r.prefix.empty()) t += " /P " + StringLiteral(r.prefix);
    if (r.firstValue != -1) t += " /St " + std::to_string(r.firstValue);
    t += " >> ";
  }
  return t;
}

std::string QuireImpl::ViewerPreferenceLines() {
  std::string lines;
  const std::uint32_t v = static_cast<std::uint32_t>(viewerPreferences);
  const std::uint32_t layout = v & ~std::uint32_t{8191};
  if (layout == 16384u) lines += "/PageLayout /OneColumn\r";
  else if (layout == 65536u) lines += "/PageLayout /TwoColumnRight\r";
  else if (layout == (static_cast<std::uint32_t>(-32768) & ~std::uint32_t{8191}))
    lines += "/PageLayout /TwoColumnLeft\r";
  switch (v & 31u) {
    case 1: lines += "/PageMode /FullScreen\r"; break;
    case 2:
      if (outlines.size() > 1) lines += "/PageMode /UseOutlines\r";
      break;
    case 4: lines += "/PageMode /UseThumbs\r"; break;
    case 8:
      // Optional content and attachment panels need versions above PDF/A-1's 1.4.
      if (!pdfaMode) {
        lines += "/PageMode /UseOC\r";
        RequireVersion(2);
      }
      break;
    case 16:
      if (!pdfaMode) {
        lines += "/PageMode /UseAttachments\r";
        RequireVersion(3);
      }
      break;
    default: break;
  }
  std::string prefs;
  if (v & 32u) prefs += "/HideMenubar true ";
  if (v & 64u) prefs += "/HideToolbar true ";
  if (v & 128u) prefs += "/HideWindowUI true ";
  if (v & 256u) {
    prefs += "/DisplayDocTitle true ";
    RequireVersion(1);
  }
  if (v & 512u) prefs += "/CenterWindow true ";
  if (v & 4096u) prefs += "/FitWindow true ";
  lines += "/ViewerPreferences << " + prefs + " >>";
  return lines;
}

void QuireImpl::WriteMissingObjects() {
  // A form object placed but never ended still gets a definition (empty), so no page names
  // a resource that does not exist.
  for (const std::string& name : drawnObjectNames) {
    const bool defined = std::any_of(formObjects.begin(), formObjects.end(),
                                     [&](const FormObjectEntry& e) { return e.ended && e.alias == name; });
    if (defined) continue;
    const std::int32_t n = NewObject();
    WriteLine("<< /Type /XObject /Subtype /Form /FormType 1 /Name /" + resourcePrefix + name +
              "\r/BBox [0 0 0 0]\r/Matrix [1 0 0 1 0 0]");
    WriteStream(std::string(), n, "", 0, codecs::StreamKind::Content);
    WriteEndObj();
    xobjectResources += "/" + resourcePrefix + name + " " + std::to_string(n) + " 0 R \r";
    FormObjectEntry e;
    e.alias = name;
    e.ended = true;
    formObjects.push_back(e);
  }
}

namespace {
// Drops "##alias##" placeholders that no form object resolved.
std::string WithoutPlaceholders(std::string text) {
  for (;;) {
    const std::size_t a = text.find("##");
    if (a == std::string::npos) return text;
    const std::size_t b = text.find("##", a + 2);
    if (b == std::string::npos) return text.substr(0, a);
    std::size_t end = b + 2;
    if (end < text.size() && text[end] == ' ') ++end;
    text.erase(a, end - a);
  }
}

// The steps of EndDoc, in the order they write.

// Ends what is still open: a form object, a tiling pattern, the page (a document without
// pages gets an empty one).
void CloseOpenContent(QuireImpl& q) {
  if (q.formObjectOpen) q.EndObject();
  if (q.tilingOpen) q.EndTiling();
  if (q.pageCount < 1) q.BeginPage(0);
  if (q.pageOpen) q.EndPage();
}

// The XMP metadata stream; returns its object number.
std::int32_t WriteMetadataObject(QuireImpl& q) {
  const std::int32_t metadata = q.NewObject();
  q.WriteLine("<< /Type /Metadata /Subtype /XML");
  q.WriteStream(q.WriteXmpMetadata(), 0, "none", 0, codecs::StreamKind::Content);
  q.WriteEndObj();
  return metadata;
}

// Object 3, the resources that tiling patterns name, and object 2, the pages' resources:
// the same with the pattern colour spaces and the patterns added.
void WriteResourceObjects(QuireImpl& q) {
  const std::string resources = q.ResourceText();
  q.NewObject(3);
  q.WriteLine(resources + ">>");
  q.WriteEndObj();
  q.NewObject(2);
  std::string pageResources = resources;
  if (!q.patternResources.empty()) {
    pageResources +=
        "/ColorSpace << /CS-RGB [ /Pattern /DeviceRGB ] /CS-CMYK [ /Pattern /DeviceCMYK ] "
        "/CS-GRAY [ /Pattern /DeviceGray ] >> \r/Pattern <<\r" +
        q.patternResources + ">>\r";
  }
  q.WriteLine(pageResources + ">>");
  q.WriteEndObj();
}

// Every page object in page order, then the page tree, object 1.
void WritePageTree(QuireImpl& q) {
  std::string kids;
  for (std::int32_t j = 1; j <= q.pageCount; ++j) {
    const PageEntry& e = q.pageRecords[static_cast<std::size_t>(q.pageOrder[static_cast<std::size_t>(j)])];
    const std::int32_t n = e.objectNumber;
    q.NewObject(n);
    std::string c = e.FurtherContents().empty()
                        ? std::to_string(n + 1) + " 0 R "
                        : "[" + std::to_string(n + 1) + " 0 R " + e.FurtherContents() + "] ";
    q.WriteLine("<< /Type /Page /Contents " + c);
    const std::string annots = e.placeholders ? WithoutPlaceholders(e.Annotations()) : e.Annotations();
    if (annots.find_first_not_of(' ') != std::string::npos) q.WriteLine("/Annots [ " + annots + " ] ");
    q.WriteLine(q.pageDictionaries[static_cast<std::size_t>(e.dictionary)]);
    q.WriteEndObj();
    kids += std::to_string(n) + " 0 R ";
  }
  q.NewObject(1);
  q.WriteLine("<<\r/Type /Pages /Count " + std::to_string(q.pageCount) + "\r/Kids [" + kids + "] \r>>");
  q.WriteEndObj();
}

// A PDF/A document's output intent and its colour profile; returns the intent's object
// number, 0 for any other document.
std::int32_t WriteOutputIntent(QuireImpl& q) {
  if (!q.pdfaMode) return 0;
  const std::int32_t outputIntent = q.NewObject();
  q.WriteLine("<<\r/Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Custom) /Info " +
              q.StringLiteral(kRgbOutputProfileName) + " /DestOutputProfile " + std::to_string(outputIntent + 1) +
              " 0 R\r>>");
  q.WriteEndObj();
  q.NewObject(outputIntent + 1);
  q.WriteLine("<</N 3 ");
  q.WriteStream(RgbOutputProfile(), 0, "", 0, codecs::StreamKind::Content);
  q.WriteEndObj();
  return outputIntent;
}

// The catalog; returns its object number. 0 for an object not written leaves its entry out.
std::int32_t WriteCatalog(QuireImpl& q, std::int32_t metadata, std::int32_t outputIntent,
                          std::int32_t outlineRoot, const std::string& interactive) {
  const std::int32_t catalog = q.NewObject();
  q.WriteLine("<< /Type /Catalog\r/Pages 1 0 R");
  if (outputIntent > 0) q.WriteLine("/OutputIntents [" + std::to_string(outputIntent) + " 0 R]");
  if (outlineRoot > 0) q.WriteLine("/Outlines " + std::to_string(outlineRoot) + " 0 R");
  const std::string labels = q.PageLabelsText();
  if (!labels.empty()) q.WriteLine("/PageLabels << /Nums [ " + labels + " ] >>");
  q.WriteLine("/Metadata " + std::to_string(metadata) + " 0 R");
  if (!interactive.empty()) q.WriteLine(interactive);
  q.WriteLine(q.ViewerPreferenceLines());
  q.WriteLine(">>");
  q.WriteEndObj();
  return catalog;
}

// The document information dictionary; returns its object number.
std::int32_t WriteInfoObject(QuireImpl& q) {
  const std::int32_t info = q.NewObject();
  q.WriteLine("<<\r/Title " + q.TextString(q.docTitle) + "\r/Author " + q.TextString(q.docAuthor) +
              "\r/Creator " + q.TextString(q.docCreator) + "\r/Producer " +
              q.TextString(q.docProducer) + "\r/CreationDate " + q.StringLiteral(q.creationDate) +
              "\r/Subject " + q.TextString(q.docSubject) + "\r/Keywords " +
              q.TextString(q.docKeywords) + "\r>>");
  q.WriteEndObj();
  return info;
}

// The cross-reference table of every object so far, the trailer and the end of the file.
void WriteXrefAndTrailer(QuireImpl& q, std::int32_t catalog, std::int32_t info, std::int32_t encryption) {
  const std::int64_t xref = q.bytesWritten;
  const std::string size = std::to_string(q.lastObjectNumber + 1);
  q.WriteLine("xref\n0 " + size + "\n0000000000 65535 f\r");
  for (std::int32_t i = 1; i <= q.lastObjectNumber; ++i) q.WriteLine(q.XrefEntry(i));
  const std::string id = codecs::AsciiHexText(q.fileId);
  q.WriteLine("trailer\n<< /Size " + size + " /Info " + std::to_string(info) + " 0 R /Root " +
              std::to_string(catalog) + " 0 R");
  q.WriteLine("/ID [<" + id + "><" + id + ">] ");
  if (encryption > 0) q.WriteLine("/Encrypt " + std::to_string(encryption) + " 0 R ");
  q.WriteLine(">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF");
}
}  // namespace

void QuireImpl::EndDoc() {
  if (!Writing()) {
    CaptureError("EndDoc", ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  CloseOpenContent(*this);
  const std::int32_t outlineRoot = outlines.size() >= 2 ? WriteOutlines() : 0;
  const std::string interactive = WriteDocumentInteractive();
  WriteMissingObjects();
  const std::int32_t metadata = WriteMetadataObject(*this);
  WriteResourceObjects(*this);
  WritePageTree(*this);
  const std::int32_t outputIntent = WriteOutputIntent(*this);
  const std::int32_t catalog = WriteCatalog(*this, metadata, outputIntent, outlineRoot, interactive);
  const std::int32_t info = WriteInfoObject(*this);
  const std::int32_t encryption = encryptionOn ? WriteEncryptionDictionary() : 0;
  WriteXrefAndTrailer(*this, catalog, info, encryption);
  FinishOutput(versionIncrement != 0 ? "%PDF-1." + std::to_string(3 + versionIncrement) : "");
}

bool QuireImpl::OpenDoc() {
  if (!documentFinished || outputPath.empty()) {
    CaptureError("OpenDoc", ErrorNumber::kNoDocument, "Il documento non \xE8 stato completato", outputPath);
    return false;
  }
  std::string reason;
  if (!platform::OpenWithDesktopHandler(fs::path(outputPath), &reason)) {
    CaptureError("OpenDoc", ErrorNumber::kFileNotFound, "Impossibile aprire il documento", outputPath);
    return false;
  }
  return true;
}

}  // namespace pdf::internal
