// Annotations that are not form fields (free-text notes, stamps, note icons, file-attachment
// icons) and files embedded in the document.
#include <algorithm>
#include <set>

#include "pdf/document/internal/input_file.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/interactive/internal/interactive_state.h"

namespace pdf::internal {
namespace {

// The components of a current colour ("#1 0 0" -> "1 0 0"), empty when it has none to give.
std::string Components(const std::string& colour, bool none) {
  if (none || !QuireImpl::IsDeviceColour(colour)) return {};
  // The first character marks the colour space and is dropped; DrawNote reads it again from
  // lineColor to pick the matching operator.
  return colour.substr(1);
}

// True when an attachment was read; else false, with the reason recorded under the method.
bool AttachmentRead(QuireImpl& q, std::string_view method, const std::string& path, InputFileResult result) {
  switch (result) {
    case InputFileResult::Read: return true;
    case InputFileResult::Missing:
      q.CaptureError(method, ErrorNumber::kFileNotFound, "File non trovato", path);
      return false;
    case InputFileResult::TooLarge:
      q.CaptureError(method, ErrorNumber::kOutOfMemory, "File troppo grande", path);
      return false;
    // Any result other than the three above ends here, so a new InputFileResult value counts as an
    // access error until it has its own case.
    default:
      q.CaptureError(method, ErrorNumber::kPathFileAccess, "Errore di accesso al file", path);
      return false;
  }
}

// Reads an attachment; false (error recorded under the method) when it cannot be read.
bool ReadAttachment(QuireImpl& q, std::string_view method, const std::string& path, std::string& bytes) {
  return AttachmentRead(q, method, path, ReadRegularFile(path, bytes));
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  // Both separators count, so a path in either form gives its last part only.
  const std::size_t at = path.find_last_of("/\\");
  // "C:\docs/a.pdf" gives "a.pdf"; a path without a separator comes back whole, and one that ends
  // in a separator gives an empty name.
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// Takes a dictionary that the caller has opened with "<<" and left open, adds the optional
// entries, closes it and lists the new object with its page or form object. With fileBytes set,
// path is ignored and the bytes follow as a second object.
void QuireImpl::WriteAnnotation(std::string text, const std::string& contents, const std::string& title,
                                const std::string& appearance, const std::string& path,
                                const std::string* fileBytes, const std::string& fileName) {
  const std::int32_t n = NewObject();
  if (!title.empty()) text += " /T " + TextString(title);
  if (!contents.empty()) text += " /Contents " + TextString(contents);
  if (!appearance.empty()) text += " /DA " + StringLiteral(appearance);
  if (fileBytes != nullptr) {
    // The reference is written before its target exists. It holds because the stream below is
    // opened as n + 1, so no other object may be started in between.
    text += " /FS << /Type /Filespec /F " + StringLiteral(fileName) + " /UF " + TextString(fileName) +
            " /EF << /F " + std::to_string(n + 1) + " 0 R >> >>";
  } else if (!path.empty()) {
    // "file:other.pdf" becomes a jump to the first page of other.pdf, since page numbers in /D
    // count from 0; any other path is written as a URI.
    if (path.rfind("file:", 0) == 0)
      text += " /A << /Type /Action /S /GoToR /F " + StringLiteral(path.substr(5)) + " /D [0 /Fit] >> ";
    else
      text += " /A << /S /URI /URI " + StringLiteral(path) + " >> ";
  }
  WriteLine(text + " >>");
  WriteEndObj();
  if (fileBytes != nullptr) {
    NewObject(n + 1);
    // Only /Params is closed here: the outer dictionary is still open when WriteStream takes over.
    // /Size is the length of the bytes as they were read.
    WriteLine("<< /Type /EmbeddedFile /Params << /Size " + std::to_string(fileBytes->size()) + " >> ");
    WriteStream(*fileBytes, 0, "", 0, codecs::StreamKind::EmbeddedFile);
    WriteEndObj();
    pdfaForbiddenWritten = true;
  }
  const std::string ref = std::to_string(n) + " 0 R ";
  // An annotation made while a form object is open belongs to that object, not to the page. The
  // second test keeps back() off an empty list.
  if (formObjectOpen && !formObjects.empty()) formObjects.back().annotationRefs += ref;
  else pageAnnots += ref;
}

void QuireImpl::DrawNote(const std::string& Text, float X, float Y, float Width, float Height,
                         std::int32_t TextAlign, std::int32_t Border, float DashOn, float DashOff,
                         std::int32_t Flag) {
  if (!Writing()) {
    CaptureError("DrawNote", ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  const float s = scaleFactor;
  // Y runs down from the top of the page, PDF coordinates up from the bottom. With a page height
  // of 842 and a scale of 1, Y 100 and Height 50 give edges at 742 and 692.
  const float x = X * s, y = pageHeight - Y * s;
  std::string t = "<< /Type /Annot /Subtype /FreeText\r/Rect [" + NumberText(x) + " " + NumberText(y) + " " +
                  NumberText(x + Width * s) + " " + NumberText(y - Height * s) + "]\r /F " + std::to_string(Flag);
  // Other values write no /Q, which readers take as left-aligned.
  if (TextAlign == 2) t += "\r/Q 2";
  else if (TextAlign == 4) t += "\r/Q 1";
  const std::string fill = Components(fillColor, fillNone);
  if (!fill.empty()) t += "\r/C [" + fill + "]";
  t += "\r/BS << /Type /Border /W " + NumberText(lineWidth);
  // The style follows the width without a space, as a slash starts a new PDF token. In the dashed
  // case the first /D is the style's name and the second the key of the dash array. An unlisted
  // Border leaves the style to the reader's default, solid.
  switch (Border) {
    case 0: t += "/S /S"; break;
    case 1: t += "/S /D /D [" + NumberText(DashOn) + " " + NumberText(DashOff) + "]"; break;
    case 2: t += "/S /B"; break;
    case 3: t += "/S /I"; break;
    case 4: t += "/S /U"; break;
    default: break;
  }
  t += ">>\r";
  // The appearance names a font that the form's resources hold: the current one, or the
  // form's own Helvetica while no font has been chosen.
  std::string da;
  if (HasCurrentFont()) {
    da = "/" + resourcePrefix + fontResourceName;
  } else {
    da = "/Helv";
    // Makes AcroFormText define /Helv in the form's resources; without it the name in /DA would
    // lead nowhere.
    interactive->defaultFontUsed = true;
  }
  da += " " + NumberText(fontSize) + " Tf";
  const std::string line = Components(lineColor, lineNone);
  // The note's text takes the line colour, not textColor as form fields do: "#1 0 0" ends the
  // string with "1 0 0 rg". A non-empty line means lineColor has a first character to test.
  if (!line.empty()) da += " " + line + (lineColor[0] == '#' ? " rg " : lineColor[0] == '@' ? " k " : " g ");
  // With this set, AcroFormText writes the form dictionary even when the document has no fields,
  // so the font in /DA can be found.
  interactive->notesDrawn = true;
  WriteAnnotation(std::move(t), Text, docAuthor, da, {}, nullptr, {});
}

void QuireImpl::DrawPlaceHolder(std::string& Content, std::int32_t PlaceHolder, float X, float Y, float Width,
                                float Height, std::int32_t Flag) {
  static constexpr const char* kNotes[7] = {" /Name /Note",      " /Name /Comment",  " /Name /Help",
                                            " /Name /Insert",    " /Name /Key",      " /Name /Paragraph",
                                            " /Name /NewParagraph"};
  static constexpr const char* kStamps[14] = {
      " /Name /Approved",     " /Name /AsIs",           " /Name /Confidential",        " /Name /Departmental",
      " /Name /Draft",        " /Name /Experimental",   " /Name /Expired",             " /Name /Final",
      " /Name /ForComment",   " /Name /ForPublicRelease", " /Name /NotApproved",       " /Name /NotForPublicRelease",
      " /Name /Sold",         " /Name /TopSecret"};
  static constexpr const char* kAttachments[4] = {" /Name /PushPin", " /Name /Graph", " /Name /Paperclip",
                                                  " /Name /Tag"};
  // 256 to 269 are stamps, 512 and up are attachments, and every other number gives a note icon.
  const bool attachment = PlaceHolder >= 512;
  std::string description;
  if (attachment) {
    // "a.pdf|Report" leaves "a.pdf" in the caller's Content and makes "Report" the description.
    // The cut comes before the checks below, so Content is shortened even when the call is then
    // refused.
    const std::size_t bar = Content.find('|');
    if (bar != std::string::npos) {
      description = Content.substr(bar + 1);
      Content.erase(bar);
    }
    if (RefusedInPdfa("DrawPlaceHolder", "allegato")) return;
  }
  if (!Writing()) {
    CaptureError("DrawPlaceHolder", ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  const float s = scaleFactor;
  const std::string x = NumberText(X * s), y = NumberText(pageHeight - Y * s);
  std::string t = "<< /Type /Annot\r/F " + std::to_string(Flag);
  const std::string fill = Components(fillColor, fillNone);
  if (!fill.empty()) t += "\r/C [" + fill + "]";
  if (PlaceHolder >= 256 && PlaceHolder <= 269) {
    // Only stamps use Width and Height; the two icon kinds write both corners as the same point.
    // Code 258 gives index 2, /Confidential.
    t += "\r/Subtype /Stamp\r/Rect [" + x + " " + y + " " + NumberText(X * s + Width * s) + " " +
         NumberText(pageHeight - Y * s - Height * s) + "]\r" + kStamps[PlaceHolder - 256];
    WriteAnnotation(std::move(t), Content, docAuthor, {}, {}, nullptr, {});
  } else if (attachment) {
    std::string bytes;
    const InputFileResult r = ReadRegularFile(Content, bytes);
    // Must come before AttachmentRead, which would record a missing file as an error, as AddAttach
    // does.
    if (r == InputFileResult::Missing) return;  // no file, no icon
    if (!AttachmentRead(*this, "DrawPlaceHolder", Content, r)) return;
    t += "\r/Subtype /FileAttachment \r/Rect [" + x + " " + y + " " + x + " " + y + "]";
    // Codes above 515 still attach the file but write no /Name, so the reader picks its default
    // icon; the attachment test already rules out an index below 0.
    if (PlaceHolder <= 515) t += std::string("\r") + kAttachments[PlaceHolder - 512];
    WriteAnnotation(std::move(t), description, docAuthor, {}, Content, &bytes, FileNameOf(Content));
  } else {
    t += "\r/Subtype /Text\r/Rect [" + x + " " + y + " " + x + " " + y + "]";
    if (PlaceHolder >= 0 && PlaceHolder <= 6) t += std::string("\r") + kNotes[PlaceHolder];
    WriteAnnotation(std::move(t), Content, docAuthor, {}, {}, nullptr, {});
  }
}

bool QuireImpl::AddAttach(const std::string& FilePath, std::string* Filename, const std::string& Description) {
  if (RefusedInPdfa("AddAttach", "allegato")) return false;
  if (!Writing()) {
    CaptureError("AddAttach", ErrorNumber::kNoDocument, "Nessun documento aperto", FilePath);
    return false;
  }
  // The file is read before anything is written: a file that cannot be read leaves no
  // reference behind.
  std::string bytes;
  if (!ReadAttachment(*this, "AddAttach", FilePath, bytes)) return false;
  std::string name = Filename != nullptr ? *Filename : std::string();
  if (name.empty()) {
    name = FileNameOf(FilePath);
    // The caller gets back the name that was chosen, but only when it passed an empty one; a name
    // it supplied stays as it is.
    if (Filename != nullptr) *Filename = name;
  }
  const std::int32_t n = NewObject();
  WriteLine("<< /Type /Filespec /F " + StringLiteral(name) + " /UF " + TextString(name) + " /EF <</F " +
            std::to_string(n + 1) + " 0 R>>");
  if (!Description.empty()) WriteLine("/Desc " + TextString(Description));
  WriteLine(">>");
  WriteEndObj();
  NewObject(n + 1);
  WriteLine("<< /Type /EmbeddedFile /Params << /Size " + std::to_string(bytes.size()) + " >>");
  // The bytes are moved away here, so their size has to be taken before this call.
  WriteStream(std::move(bytes), 0, "", 0, codecs::StreamKind::EmbeddedFile);
  WriteEndObj();
  // Only files added here reach EmbeddedFilesTree; those of DrawPlaceHolder hang on their icon
  // alone. The number kept is that of the file specification, not of the stream.
  interactive->embeddedFiles.push_back({name, n});
  RequireVersion(1);
  pdfaForbiddenWritten = true;
  return true;
}

std::string EmbeddedFilesTree(const QuireImpl& q) {
  if (q.interactive->embeddedFiles.empty()) return {};
  // A name tree holds each key once, in ascending byte order: a repeated name gets a number.
  std::vector<std::pair<std::string, std::int32_t>> entries;
  std::set<std::string> used;
  for (const EmbeddedFileEntry& e : q.interactive->embeddedFiles) {
    std::string key = e.name;
    // Three files named "a.txt" become "a.txt", "a.txt (2)" and "a.txt (3)". Each candidate is
    // tried against all keys so far, so a file really named "a.txt (2)" is stepped over too. Only
    // the key changes, not the name in the file specification.
    for (int k = 2; !used.insert(key).second; ++k) key = e.name + " (" + std::to_string(k) + ")";
    entries.emplace_back(std::move(key), e.objectNumber);
  }
  // Sorting waits until the keys are final, as an added number can change their order. Keys are
  // unique, so the object number never decides.
  std::sort(entries.begin(), entries.end());
  std::string t = "/EmbeddedFiles << /Names [ ";
  for (const auto& [key, number] : entries) t += q.StringLiteral(key) + " " + std::to_string(number) + " 0 R ";
  return t + "] >>";
}

}  // namespace pdf::internal
