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
}  // namespace

void QuireImpl::EndDoc() {
  if (!Writing()) {
    CaptureError("EndDoc", ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  if (formObjectOpen) EndObject();
  if (tilingOpen) EndTiling();
  if (pageCount < 1) BeginPage(0);
  if (pageOpen) EndPage();

  std::int32_t outlineRoot = 0;
  if (outlines.size() >= 2) outlineRoot = WriteOutlines();
  const std::string interactive = WriteDocumentInteractive();

  WriteMissingObjects();

  const std::int32_t metadata = NewObject();
  WriteLine("<< /Type /Metadata /Subtype /XML");
  WriteStream(WriteXmpMetadata(), 0, "none", 0, codecs::StreamKind::Content);
  WriteEndObj();

  const std::string resources = ResourceText();
  NewObject(3);
  WriteLine(resources + ">>");
  WriteEndObj();
  NewObject(2);
  std::string pageResources = resources;
  if (!patternResources.empty()) {
    pageResources +=
        "/ColorSpace << /CS-RGB [ /Pattern /DeviceRGB ] /CS-CMYK [ /Pattern /DeviceCMYK ] "
        "/CS-GRAY [ /Pattern /DeviceGray ] >> \r/Pattern <<\r" +
        patternResources + ">>\r";
  }
  WriteLine(pageResources + ">>");
  WriteEndObj();

  std::string kids;
  for (std::int32_t j = 1; j <= pageCount; ++j) {
    const PageEntry& e = pageRecords[static_cast<std::size_t>(pageOrder[static_cast<std::size_t>(j)])];
    const std::int32_t n = e.objectNumber;
    NewObject(n);
    std::string c = e.FurtherContents().empty()
                        ? std::to_string(n + 1) + " 0 R "
                        : "[" + std::to_string(n + 1) + " 0 R " + e.FurtherContents() + "] ";
    WriteLine("<< /Type /Page /Contents " + c);
    const std::string annots = e.placeholders ? WithoutPlaceholders(e.Annotations()) : e.Annotations();
    if (annots.find_first_not_of(' ') != std::string::npos) WriteLine("/Annots [ " + annots + " ] ");
    WriteLine(pageDictionaries[static_cast<std::size_t>(e.dictionary)]);
    WriteEndObj();
    kids += std::to_string(n) + " 0 R ";
  }
  NewObject(1);
  WriteLine("<<\r/Type /Pages /Count " + std::to_string(pageCount) + "\r/Kids [" + kids + "] \r>>");
  WriteEndObj();

  std::int32_t outputIntent = 0;
  if (pdfaMode) {
    outputIntent = NewObject();
    WriteLine("<<\r/Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Custom) /Info " +
              StringLiteral(kRgbOutputProfileName) + " /DestOutputProfile " + std::to_string(outputIntent + 1) +
              " 0 R\r>>");
    WriteEndObj();
    NewObject(outputIntent + 1);
    WriteLine("<</N 3 ");
    WriteStream(RgbOutputProfile(), 0, "", 0, codecs::StreamKind::Content);
    WriteEndObj();
  }

  const std::int32_t catalog = NewObject();
  WriteLine("<< /Type /Catalog\r/Pages 1 0 R");
  if (outputIntent > 0) WriteLine("/OutputIntents [" + std::to_string(outputIntent) + " 0 R]");
  if (outlineRoot > 0) WriteLine("/Outlines " + std::to_string(outlineRoot) + " 0 R");
  const std::string labels = PageLabelsText();
  if (!labels.empty()) WriteLine("/PageLabels << /Nums [ " + labels + " ] >>");
  WriteLine("/Metadata " + std::to_string(metadata) + " 0 R");
  if (!interactive.empty()) WriteLine(interactive);
  WriteLine(ViewerPreferenceLines());
  WriteLine(">>");
  WriteEndObj();

  const std::int32_t info = NewObject();
  WriteLine("<<\r/Title " + TextString(docTitle) + "\r/Author " + TextString(docAuthor) +
            "\r/Creator " + TextString(docCreator) + "\r/Producer " +
            TextString(docProducer) + "\r/CreationDate " + StringLiteral(creationDate) +
            "\r/Subject " + TextString(docSubject) + "\r/Keywords " +
            TextString(docKeywords) + "\r>>");
  WriteEndObj();

  const std::int32_t encryption = encryptionOn ? WriteEncryptionDictionary() : 0;

  const std::int64_t xref = bytesWritten;
  const std::string size = std::to_string(lastObjectNumber + 1);
  WriteLine("xref\n0 " + size + "\n0000000000 65535 f\r");
  for (std::int32_t i = 1; i <= lastObjectNumber; ++i) WriteLine(XrefEntry(i));
  const std::string id = codecs::AsciiHexText(fileId);
  WriteLine("trailer\n<< /Size " + size + " /Info " + std::to_string(info) + " 0 R /Root " +
            std::to_string(catalog) + " 0 R");
  WriteLine("/ID [<" + id + "><" + id + ">] ");
  if (encryption > 0) WriteLine("/Encrypt " + std::to_string(encryption) + " 0 R ");
  WriteLine(">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF");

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
