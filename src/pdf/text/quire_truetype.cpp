// TrueType fonts: AddFont reads a font file, registers its record and embeds the file.
#include "pdf/document/internal/input_file.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/text/truetype.h"

namespace pdf::internal {

std::string QuireImpl::AddFont(const std::string& TTFFile, const std::string& FontAlias, bool Embedded,
                               std::int32_t Encoding) {
  // Every font is embedded whole and measured in the Western code page.
  (void)Embedded;
  (void)Encoding;
  // Only a regular file is read: a folder, a FIFO or a device is refused at once.
  std::string bytes;
  switch (ReadRegularFile(TTFFile, bytes)) {
    case InputFileResult::Read: break;
    case InputFileResult::Missing:
      CaptureError("AddFont", ErrorNumber::kFileNotFound, "File non trovato", TTFFile);
      return {};
    case InputFileResult::NotARegularFile:
      CaptureError("AddFont", ErrorNumber::kInvalidFileFormat,
                   "File del carattere non valido (non \xE8 un file)", TTFFile);
      return {};
    case InputFileResult::TooLarge:
      CaptureError("AddFont", ErrorNumber::kInvalidFileFormat, "File del carattere troppo grande", TTFFile);
      return {};
    case InputFileResult::ReadFailed:
      CaptureError("AddFont", ErrorNumber::kDeviceIo, "Errore di lettura del file", TTFFile);
      return {};
  }
  std::string why;
  const std::optional<text::TrueTypeMetrics> m = text::ReadTrueType(bytes, &why);
  if (!m) {
    // A damaged font registers nothing and writes nothing.
    CaptureError("AddFont", ErrorNumber::kInvalidFileFormat, "File del carattere non valido (" + why + ")", TTFFile);
    return {};
  }
  if (!Writing()) {
    CaptureError("AddFont", ErrorNumber::kNoDocument, "Nessun documento aperto", TTFFile);
    return {};
  }

  const std::string alias = FontAlias.empty() ? m->fontName : FontAlias;
  if (!IsFamilyName(alias)) {
    CaptureError("AddFont", ErrorNumber::kInvalidArgument, "Nome di carattere non valido", alias);
    return {};
  }
  const std::string resourceName = NameText(alias);
  std::string suffix;
  if (m->bold) suffix = "Bold";
  if (m->italicAngle != 0) suffix += "Italic";

  FontRecord record;
  record.key = UpperAscii(resourceName);
  record.isTrueType = true;
  record.baseName = NameText(m->fontName) + (suffix.empty() ? "" : "," + suffix);
  // One resource name stands for one font. The same font added again is served by the record
  // made first; another font under a name in use would put the name twice into the resource
  // dictionary, and text measured with one font would show in the other.
  for (const FontRecord& r : fontRecords) {
    if (r.key != record.key) continue;
    if (r.isTrueType && r.baseName == record.baseName && r.widths == m->widths) return alias;
    CaptureError("AddFont", ErrorNumber::kNameInUse, "Nome di carattere gi\xE0 in uso", alias);
    return {};
  }
  record.widths = m->widths;
  record.lineHeight = static_cast<std::int16_t>(std::min<std::int32_t>(m->ascent - m->descent, 32767));
  record.descent = m->descent;
  record.charset = 0;
  fontRecords.push_back(std::move(record));

  const std::int32_t flags = (m->italicAngle != 0 ? 64 : 0) + (m->fixedPitch ? 1 : 0) + (m->symbolic ? 4 : 32);
  auto whole = [](std::int32_t v) { return std::to_string(v); };
  const std::string descriptor =
      "/Flags " + whole(flags) + " /FontBBox [" + whole(m->xMin) + " " + whole(m->yMin) + " " + whole(m->xMax) +
      " " + whole(m->yMax) + "] /MissingWidth " + whole(m->missingWidth) + " /StemV " +
      whole(m->bold ? 120 : 70) + " /ItalicAngle " + NumberText(m->italicAngle) + " /CapHeight " +
      whole(m->ascent) + " /XHeight " + whole(static_cast<std::int32_t>(std::nearbyint(m->ascent / 2.0))) +
      " /Ascent " + whole(m->ascent) + " /Descent " + whole(m->descent) + " /MaxWidth " + whole(m->maxWidth) +
      " /AvgWidth " + whole(m->averageWidth);
  WriteFontObject(resourceName, bytes, static_cast<std::int32_t>(bytes.size()), descriptor);
  // SetFont escapes the family it is given in the same way, so the alias as it is finds the
  // record.
  return alias;
}

}  // namespace pdf::internal
