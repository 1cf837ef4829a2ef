/*
 * Fills font records with base name, vertical metrics and 256 widths, and answers width and code
 * page questions straight from constant tables. A charset number is first turned into a CodePage
 * and a style word into an index from 0 to 3, and these two select the table. The Arial and Times
 * loaders pass through LoadFamily, which picks one procedure by code page and lets CopyTable add
 * the suffix and the widths; the other loaders use LoadOneTable. The key is made from the base
 * name, so it has to come last. The caller must set the record's charset before loading Arial or
 * Times.
 */
#include "pdf/metrics/metrics.h"

#include "pdf/metrics/tables.h"

namespace pdf::metrics {
namespace {

// Indexed by StyleIndex, so the order must stay the same as that of the four styles in
// StyleWidths.
constexpr std::array<std::string_view, 4> kSuffixes = {"", ",Bold", ",Italic", ",BoldItalic"};

// The enum value is used directly as an array index. Reordering CodePage means reordering each
// table and procedure list indexed by it.
std::size_t Index(CodePage codePage) { return static_cast<std::size_t>(codePage); }

// Changes only a to z, whatever the locale, so digits, commas and other bytes keep their value in
// the key.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The common shape of every width-table procedure: suffix, then all 256 widths.
void CopyTable(FontRecord& record, const detail::FamilyWidths& family, CodePage codePage,
               std::int32_t style) {
  // The suffix is appended, so baseName must hold just the family name at this point; a second
  // call on the same record would add a second suffix.
  record.baseName += StyleSuffix(style);
  record.widths = family[Index(codePage)][static_cast<std::size_t>(StyleIndex(style))];
}

// Loader of a font with one width table for every code page: Courier New, Symbol and
// ZapfDingbats.
void LoadOneTable(FontRecord& record, std::string baseName, std::int16_t lineHeight, std::int32_t descent,
                  const WidthTable& widths) {
  record.isTrueType = false;
  record.baseName = std::move(baseName);
  record.lineHeight = lineHeight;
  record.descent = descent;
  record.widths = widths;
  // Read from the record, since the parameter baseName has been moved from.
  record.key = UpperAscii(record.baseName);
}

using TableProcedure = void (*)(FontRecord&, std::int32_t);

// Loader steps shared by Arial and TimesNewRoman; the procedures are in CodePage order.
void LoadFamily(FontRecord& record, std::int32_t style, std::string_view family,
                std::int16_t lineHeight, std::int32_t descent,
                const std::array<TableProcedure, kCodePageCount>& procedures) {
  record.isTrueType = false;
  record.baseName = family;
  record.lineHeight = lineHeight;
  record.descent = descent;
  // Adds the style suffix as well as the widths, so the key has to wait for it: style 1 of Arial
  // gives "Arial,Bold" and then "ARIAL,BOLD".
  procedures[Index(CodePageOfCharset(record.charset))](record, style);
  record.key = UpperAscii(record.baseName);
}

}  // namespace

CodePage CodePageOfCharset(std::int32_t charset) {
  switch (charset) {
    case 161: return CodePage::Greek;
    case 162: return CodePage::Turkish;
    case 186: return CodePage::Baltic;
    case 204: return CodePage::Cyrillic;
    case 238: return CodePage::CentralEuropean;
    default: return CodePage::Western;
  }
}

int WindowsCodePage(CodePage codePage) {
  // In the order of the CodePage enum, not in ascending order: Cyrillic is index 2 and gives 1251.
  constexpr std::array<int, kCodePageCount> kNumbers = {1252, 1250, 1251, 1253, 1254, 1257};
  return kNumbers[Index(codePage)];
}

// A mask, not a remainder: -1 % 4 would be -1 and index before the table, while the mask keeps
// each int in 0 to 3, for example 6 as 2.
int StyleIndex(std::int32_t style) { return static_cast<int>(style & 3); }

std::string_view StyleSuffix(std::int32_t style) {
  return kSuffixes[static_cast<std::size_t>(StyleIndex(style))];
}

// This and the eleven procedures below fix the family and the code page, which gives them the
// common signature that LoadFamily's procedure array needs.
void ArialWidthsWestern(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::Western, s);
}
void ArialWidthsCentralEuropean(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::CentralEuropean, s);
}
void ArialWidthsCyrillic(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::Cyrillic, s);
}
void ArialWidthsGreek(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::Greek, s);
}
void ArialWidthsTurkish(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::Turkish, s);
}
void ArialWidthsBaltic(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kArialWidths, CodePage::Baltic, s);
}
void TimesWidthsWestern(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::Western, s);
}
void TimesWidthsCentralEuropean(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::CentralEuropean, s);
}
void TimesWidthsCyrillic(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::Cyrillic, s);
}
void TimesWidthsGreek(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::Greek, s);
}
void TimesWidthsTurkish(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::Turkish, s);
}
void TimesWidthsBaltic(FontRecord& r, std::int32_t s) {
  CopyTable(r, detail::kTimesWidths, CodePage::Baltic, s);
}

void LoadArialMetrics(FontRecord& record, std::int32_t style) {
  // The procedures must stand in CodePage order, because LoadFamily picks one by index.
  LoadFamily(record, style, "Arial", kArialLineHeight, kArialDescent,
             {ArialWidthsWestern, ArialWidthsCentralEuropean, ArialWidthsCyrillic,
              ArialWidthsGreek, ArialWidthsTurkish, ArialWidthsBaltic});
}

void LoadTimesMetrics(FontRecord& record, std::int32_t style) {
  LoadFamily(record, style, "TimesNewRoman", kTimesLineHeight, kTimesDescent,
             {TimesWidthsWestern, TimesWidthsCentralEuropean, TimesWidthsCyrillic,
              TimesWidthsGreek, TimesWidthsTurkish, TimesWidthsBaltic});
}

// The suffix is joined here because LoadOneTable adds none. The style changes the name and the
// key, not the widths.
void LoadCourierMetrics(FontRecord& record, std::int32_t style) {
  LoadOneTable(record, "CourierNew" + std::string(StyleSuffix(style)), kCourierLineHeight, kCourierDescent,
               CourierWidths());
}

void LoadSymbolMetrics(FontRecord& record) {
  LoadOneTable(record, "Symbol", kSymbolLineHeight, kSymbolDescent, detail::kSymbolWidths);
}

void LoadZapfDingbatsMetrics(FontRecord& record) {
  LoadOneTable(record, "ZapfDingbats", kZapfDingbatsLineHeight, kZapfDingbatsDescent, detail::kZapfDingbatsWidths);
}

const WidthTable& ArialWidths(CodePage codePage, std::int32_t style) {
  return detail::kArialWidths[Index(codePage)][static_cast<std::size_t>(StyleIndex(style))];
}

const WidthTable& TimesWidths(CodePage codePage, std::int32_t style) {
  return detail::kTimesWidths[Index(codePage)][static_cast<std::size_t>(StyleIndex(style))];
}

const WidthTable& CourierWidths() {
  // Built once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const WidthTable kCourier = [] {
    WidthTable t{};
    t.fill(600);
    return t;
  }();
  return kCourier;
}

const WidthTable& SymbolWidths() { return detail::kSymbolWidths; }
const WidthTable& ZapfDingbatsWidths() { return detail::kZapfDingbatsWidths; }

UnicodeTable CodePageToUnicode(std::int32_t charset) {
  return detail::kCodePageToUnicode[Index(CodePageOfCharset(charset))];
}

std::int32_t CodeOfUnicode(std::int32_t charset, char32_t character) {
  const UnicodeTable& table = detail::kCodePageToUnicode[Index(CodePageOfCharset(charset))];
  // A linear search, in which the lowest code wins if two codes map to the same character. Entries
  // of -1 are tested before the cast, which would otherwise turn them into the large value
  // 0xFFFFFFFF.
  for (std::size_t code = 0; code < table.size(); ++code) {
    if (table[code] >= 0 && static_cast<char32_t>(table[code]) == character) {
      return static_cast<std::int32_t>(code);
    }
  }
  return -1;
}

std::string_view CodePageDifferences(std::int32_t charset) {
  return detail::kDifferences[Index(CodePageOfCharset(charset))];
}

}  // namespace pdf::metrics
