#pragma once
// Metrics of the PDF writer's built-in fonts: Arial, TimesNewRoman, CourierNew, Symbol and
// ZapfDingbats. All values are constants of the program (see tools/metrics/README.md for how
// the tables are made); nothing here reads a file, keeps state or fails.
//
// Units: widths, line heights and descents are thousandths of an em.
// Style: the style word of SetFont; only its two low bits count (bit 1 bold, bit 2 italic), so
//   0 regular, 1 bold, 2 italic, 3 bold italic; 4 acts as 0 and -1 as 3.
// Charset: a Windows charset number. 161 Greek (code page 1253), 162 Turkish (1254),
//   186 Baltic (1257), 204 Cyrillic (1251), 238 Central European (1250); every other number,
//   0 and negative ones included, is Western (1252). The width tables, CodePageToUnicode and
//   CodePageDifferences all make this same choice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::metrics {

// Widths of the character codes 0 to 255.
using WidthTable = std::array<std::int16_t, 256>;
// Unicode code point of each code 0 to 255, or -1 where the code page defines no character.
using UnicodeTable = std::array<std::int32_t, 256>;

// The Windows code pages that have tables of their own.
enum class CodePage { Western, CentralEuropean, Cyrillic, Greek, Turkish, Baltic };
inline constexpr std::size_t kCodePageCount = 6;

// The code page of a charset number, by the rule above.
CodePage CodePageOfCharset(std::int32_t charset);
// The Windows code page number: 1252, 1250, 1251, 1253, 1254 or 1257.
int WindowsCodePage(CodePage codePage);

// Style index 0 to 3 of a style word, and its base-name suffix: "", ",Bold", ",Italic",
// ",BoldItalic".
int StyleIndex(std::int32_t style);
std::string_view StyleSuffix(std::int32_t style);

// What a metrics loader fills: the metric part of the PDF writer's font record, field for
// field. The writer copies these fields into its own record (its base font name is baseName).
struct FontRecord {
  std::string key;          // upper case of the finished baseName; holds no charset
  bool isTrueType = false;  // false for every built-in family
  std::string baseName;     // the /BaseFont: family name and style suffix
  WidthTable widths{};
  std::int16_t lineHeight = 0;
  std::int32_t descent = 0;  // negative
  std::int32_t charset = 0;  // set by the caller before the loader; read, never changed
  std::string differences;   // set by the caller; never touched by a loader
};

// Vertical metrics of the built-in families, the same in every style and charset.
inline constexpr std::int16_t kArialLineHeight = 1221;
inline constexpr std::int32_t kArialDescent = -221;
inline constexpr std::int16_t kTimesLineHeight = 1107;
inline constexpr std::int32_t kTimesDescent = -216;
inline constexpr std::int16_t kCourierLineHeight = 1133;
inline constexpr std::int32_t kCourierDescent = -300;
inline constexpr std::int16_t kSymbolLineHeight = 1225;
inline constexpr std::int32_t kSymbolDescent = -220;
inline constexpr std::int16_t kZapfDingbatsLineHeight = 1221;
inline constexpr std::int32_t kZapfDingbatsDescent = -221;

// --- Loaders. Each sets isTrueType, baseName, lineHeight and descent, has the 256 widths
// written, and sets key last to the upper case of the finished baseName. None reads or changes
// charset (except to choose the table) or differences.

// Arial (also the family of every name that no other loader takes): base name "Arial",
// 1221 / -221, the Arial width table of record.charset, then the key.
void LoadArialMetrics(FontRecord& record, std::int32_t style);
// TimesNewRoman: base name "TimesNewRoman", 1107 / -216, the Times table of record.charset.
void LoadTimesMetrics(FontRecord& record, std::int32_t style);
// CourierNew: 600 at every code in every style and charset, 1133 / -300, the style suffix.
void LoadCourierMetrics(FontRecord& record, std::int32_t style);
// Symbol: one table, no style, no suffix, 1225 / -220, key SYMBOL.
void LoadSymbolMetrics(FontRecord& record);
// ZapfDingbats: one table, no style, no suffix, 1221 / -221, key ZAPFDINGBATS.
void LoadZapfDingbatsMetrics(FontRecord& record);

// --- Width-table procedures of the Arial and TimesNewRoman families. Each appends the suffix
// of the style to record.baseName and replaces all 256 widths with the table of its code page
// and style; it touches no other field.
void ArialWidthsWestern(FontRecord& record, std::int32_t style);
void ArialWidthsCentralEuropean(FontRecord& record, std::int32_t style);
void ArialWidthsCyrillic(FontRecord& record, std::int32_t style);
void ArialWidthsGreek(FontRecord& record, std::int32_t style);
void ArialWidthsTurkish(FontRecord& record, std::int32_t style);
void ArialWidthsBaltic(FontRecord& record, std::int32_t style);
void TimesWidthsWestern(FontRecord& record, std::int32_t style);
void TimesWidthsCentralEuropean(FontRecord& record, std::int32_t style);
void TimesWidthsCyrillic(FontRecord& record, std::int32_t style);
void TimesWidthsGreek(FontRecord& record, std::int32_t style);
void TimesWidthsTurkish(FontRecord& record, std::int32_t style);
void TimesWidthsBaltic(FontRecord& record, std::int32_t style);

// --- The tables themselves, for measuring without a record.
const WidthTable& ArialWidths(CodePage codePage, std::int32_t style);
const WidthTable& TimesWidths(CodePage codePage, std::int32_t style);
const WidthTable& CourierWidths();
const WidthTable& SymbolWidths();
const WidthTable& ZapfDingbatsWidths();

// --- Code pages.

// A fresh table of the charset's code page: codes 0 to 127 map to themselves, 128 to 255 follow
// the code page's published mapping, -1 where it leaves a code undefined. Every entry lies in
// -1 to 8482 (U+2122).
UnicodeTable CodePageToUnicode(std::int32_t charset);

// The code of a Unicode character in the charset's code page, or -1 when the code page does not
// hold it. The inverse of CodePageToUnicode, for turning text into single-byte codes.
std::int32_t CodeOfUnicode(std::int32_t charset, char32_t character);

// The /Differences array text ("[128 /Euro ... ]") that makes a font with the base encoding
// WinAnsiEncoding show the characters of the charset's code page; never empty. The writer
// stores it only for charsets other than 0.
std::string_view CodePageDifferences(std::int32_t charset);

}  // namespace pdf::metrics
