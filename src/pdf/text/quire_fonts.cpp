// Font selection, font records and font objects, and text measuring.
#include <algorithm>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

// Selects the current font and measures text with it. SetFont reduces the family, style and
// charset to a resource name, then reuses the matching entry of fontRecords or loads metrics into
// a new one and has WriteFontObject write it to the document. currentFont is the position in
// fontRecords counted from 1, and the measuring methods read the widths and line height through
// it. A font must therefore have been selected before text is measured; until then they return 0.
void QuireImpl::SetFont(const std::string& FontFamily, float Size, std::int32_t Style,
                        std::int32_t Encoding) {
  std::string family;
  for (char c : FontFamily)
    if (c != ' ') family += c;
  const std::string upper = UpperAscii(family);
  const bool builtIn = upper == "TIMES" || upper == "TIMESNEWROMAN" || upper == "COURIER" ||
                       upper == "COURIERNEW" || upper == "HELVETICA" || upper == "ARIAL" ||
                       upper == "SYMBOL" || upper == "ZAPFDINGBATS";
  // A refused name returns before any member changes, so the previous font stays selected.
  if (!builtIn && !IsFamilyName(family)) {
    CaptureError("SetFont", ErrorNumber::kInvalidArgument, "Nome di carattere non valido", FontFamily);
    return;
  }
  // These are stored before the lookup, so they keep the new values even when the call ends below
  // for want of a document, while currentFont and fontResourceName keep the old ones.
  fontFamily = FontFamily;
  fontStyle = Style;
  fontCharset = Encoding;
  // Size 0 means the size in use; 10 applies when none has been set yet.
  if (Size != 0) fontSize = Size;
  if (fontSize == 0) fontSize = 10;

  // Aliases fold into one name, so Helvetica and Arial share a record and a font object.
  if (upper == "TIMES" || upper == "TIMESNEWROMAN") family = "TimesNewRoman";
  else if (upper == "COURIER" || upper == "COURIERNEW") family = "CourierNew";
  else if (upper == "HELVETICA" || upper == "ARIAL") family = "Arial";
  else if (upper == "SYMBOL") family = "Symbol";
  else if (upper == "ZAPFDINGBATS") family = "ZapfDingbats";
  else family = NameText(family);

  std::string resourceName = family;
  if (family == "TimesNewRoman" || family == "CourierNew" || family == "Arial") {
    std::string suffix;
    // Bit 1 is bold and bit 2 italic: Times with Style 3 and Encoding 1250 becomes
    // "TimesNewRoman,BoldItalic-1250".
    if (Style & 1) suffix = "Bold";
    if (Style & 2) suffix += "Italic";
    if (!suffix.empty()) resourceName += "," + suffix;
    if (Encoding != 0) resourceName += "-" + std::to_string(Encoding);
  } else if (Encoding != 0) {
    // One resource name, one font. Symbol, ZapfDingbats and the fonts added from a file have
    // a single code page, which serves every charset asked for; any other family gets a
    // record per charset, named apart like the built-in ones.
    const std::string plainKey = UpperAscii(family);
    const bool singleCodePage =
        family == "Symbol" || family == "ZapfDingbats" ||
        std::any_of(fontRecords.begin(), fontRecords.end(),
                    [&](const FontRecord& r) { return r.isTrueType && r.key == plainKey; });
    // The search below compares the charset as well as the key, so it has to be 0 here to find the
    // Symbol record made by an earlier call.
    if (singleCodePage) Encoding = 0;
    else resourceName += "-" + std::to_string(Encoding);
  }
  const std::string key = UpperAscii(resourceName);
  for (std::size_t i = 0; i < fontRecords.size(); ++i) {
    if (fontRecords[i].key == key && fontRecords[i].charset == Encoding) {
      fontResourceName = resourceName;
      currentFont = static_cast<std::int32_t>(i) + 1;
      return;
    }
  }
  if (!Writing()) {
    // The font object goes straight into the file: without a document there is nowhere to
    // put it, and no record is made.
    CaptureError("SetFont", ErrorNumber::kNoDocument, "Nessun documento aperto", FontFamily);
    return;
  }
  FontRecord record;
  record.charset = Encoding;
  if (family != "ZapfDingbats" && family != "Symbol" && Encoding != 0)
    record.differences = std::string(metrics::CodePageDifferences(Encoding));
  // A family without metrics of its own is measured with those of Arial.
  if (family == "TimesNewRoman") metrics::LoadTimesMetrics(record, Style);
  else if (family == "CourierNew") metrics::LoadCourierMetrics(record, Style);
  else if (family == "Symbol") metrics::LoadSymbolMetrics(record);
  else if (family == "ZapfDingbats") metrics::LoadZapfDingbatsMetrics(record);
  else metrics::LoadArialMetrics(record, Style);
  record.key = key;
  // The record must be in the list before WriteFontObject runs, because that method describes the
  // last entry.
  fontRecords.push_back(std::move(record));
  WriteFontObject(resourceName);
  fontResourceName = resourceName;
  currentFont = static_cast<std::int32_t>(fontRecords.size());
}

// Writes the font object for the newest record and returns its number. A TrueType font adds a
// descriptor and, when fontLength is not 0, a stream with the font file; the parameters after name
// matter only for these.
std::int32_t QuireImpl::WriteFontObject(const std::string& name, const std::string& fontFile,
                                        std::int32_t fontLength, const std::string& descriptor) {
  const FontRecord& r = fontRecords.back();
  const std::int32_t n = NewObject();
  // The trailing blank separates the entries, as the string grows with every font.
  fontResources += "/" + resourcePrefix + name + " " + std::to_string(n) + " 0 R ";
  WriteLine(std::string("<< /Type /Font /Subtype /") + (r.isTrueType ? "TrueType" : "Type1") + " /Name /" +
            resourcePrefix + name + " /BaseFont /" + r.baseName + " /FirstChar 32 /LastChar 255");
  const std::string base = UpperAscii(r.baseName);
  // Symbol and ZapfDingbats have an encoding of their own; a WinAnsi base would assign their codes
  // to Latin characters.
  if (base != "SYMBOL" && base != "ZAPFDINGBATS") {
    WriteLine("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding " +
              (r.differences.empty() ? std::string() : "/Differences " + r.differences) + " >>");
  }
  std::string widths = "/Widths [";
  // One width per code from 32 to 255, 224 in all, to match /FirstChar and /LastChar. The line
  // breaks after codes ending in hex F, which gives 16 widths a line.
  for (int c = 32; c <= 255; ++c) {
    widths += std::to_string(r.widths[static_cast<std::size_t>(c)]) + " ";
    if ((c & 15) == 15) widths += "\r";
  }
  widths += "]\r";
  if (!r.isTrueType) {
    // The widths let every reader place the text as it was measured here.
    WriteLine(widths + " >>");
    WriteEndObj();
    return n;
  }
  // The descriptor is referred to before it exists, so the NewObject call below has to return n +
  // 1: no other object may be started in between. For n = 12 the descriptor is 13 and the font
  // file 14.
  WriteLine("/FontDescriptor " + std::to_string(n + 1) + " 0 R\r" + widths + ">>");
  WriteEndObj();
  const std::int32_t m = NewObject();
  WriteLine("<< /Type /FontDescriptor /FontName /" + r.baseName + " " + descriptor + " ");
  if (fontLength == 0) {
    WriteLine(" >>");
    WriteEndObj();
    return n;
  }
  WriteLine("/FontFile2 " + std::to_string(m + 1) + " 0 R >>");
  WriteEndObj();
  NewObject(m + 1);
  WriteLine("<<");
  WriteStream(fontFile, 0, "", fontLength, codecs::StreamKind::EmbeddedFile);
  WriteEndObj();
  return n;
}

// Widths are in thousandths of the font size: three characters of width 500 at size 10 give 15,
// and a charSpacing of 1 makes it 18, since the last character gets its spacing too. This is then
// scaled by the horizontalScaling percentage and divided by scaleFactor. An index outside the list
// gives 0.
float QuireImpl::TextWidthIn(std::string_view text, std::int32_t fontIndex, float size) const {
  if (fontIndex < 1 || fontIndex > static_cast<std::int32_t>(fontRecords.size())) return 0;
  const FontRecord& r = fontRecords[static_cast<std::size_t>(fontIndex) - 1];
  float sum = 0, spaces = 0;
  for (char ch : text) {
    // char may be signed; without the cast a code above 127 could become a negative index.
    const auto c = static_cast<unsigned char>(ch);
    sum += r.widths[c];
    if (c == 32) spaces += 1;
  }
  const auto count = static_cast<float>(text.size());
  return horizontalScaling / 100 * (count * charSpacing + (sum * size / 1000 + wordSpacing * spaces)) /
         scaleFactor;
}

float QuireImpl::GetTextWidth(const std::string& Phrase) const {
  return TextWidthIn(Phrase, currentFont, fontSize);
}

// Height of one line in the current font, whatever the text: a lineHeight of 1150 at size 12 gives
// 13.8 before the division by scaleFactor.
float QuireImpl::GetTextHeight() const {
  if (currentFont < 1 || currentFont > static_cast<std::int32_t>(fontRecords.size())) return 0;
  return static_cast<float>(fontRecords[static_cast<std::size_t>(currentFont) - 1].lineHeight) * fontSize /
         1000 / scaleFactor;
}

}  // namespace pdf::internal
