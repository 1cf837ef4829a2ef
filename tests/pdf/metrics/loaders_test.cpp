// The metric loaders: what each one sets in a record, by family, style and charset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pdf/metrics/metrics.h"

namespace {

using namespace pdf::metrics;

using Loader = void (*)(FontRecord&, std::int32_t);

// Symbol and ZapfDingbats are loaded without a style; these adapters take and ignore one so that
// they fit Loader and can share the case tables.
void LoadSymbol(FontRecord& r, std::int32_t) { LoadSymbolMetrics(r); }
void LoadDingbats(FontRecord& r, std::int32_t) { LoadZapfDingbatsMetrics(r); }

// A record as the writer hands it to a loader: charset and differences set, the rest left over
// from something else so that a field the loader forgets shows.
FontRecord FreshRecord(std::int32_t charset) {
  FontRecord r;
  r.key = "STALE";
  // The opposite of what the loaders have to set, so that leaving the flag alone fails.
  r.isTrueType = true;
  // Already carries a suffix, so a loader that appended to the old name instead of starting from
  // its family would show.
  r.baseName = "Stale,Bold";
  // -7 in each slot makes a width the loader left unset fail the comparison with the whole table.
  r.widths.fill(-7);
  r.lineHeight = 1;
  r.descent = 1;
  r.charset = charset;
  // Charset 0 goes without a differences text; the others get the text of their page, which is the
  // Western one for a charset such as 128.
  r.differences = charset == 0 ? "" : std::string(CodePageDifferences(charset));
  return r;
}

// One row: load is called with style on a record of this charset, and the fields from baseName on
// are what the record must hold afterwards. widths points at the library's own table, which
// therefore has to outlive the loop.
struct LoaderCase {
  const char* name;
  Loader load;
  std::int32_t style;
  std::int32_t charset;
  const char* baseName;
  const char* key;
  std::int16_t lineHeight;
  std::int32_t descent;
  const WidthTable* widths;
};

TEST(MetricsLoaders, FillTheRecord) {
  // Styles count by their two lowest bits, 1 for bold and 2 for italic: 4 gives regular, 5 bold, 6
  // italic, 7 bold italic, and -1, with both bits set, bold italic. The key is the base name in
  // capitals, suffix included. Charset chooses the table for Arial and Times only. Courier takes
  // the suffix but has a single table; Symbol and ZapfDingbats keep their plain name whatever the
  // style.
  const LoaderCase cases[] = {
      {"arial", LoadArialMetrics, 0, 0, "Arial", "ARIAL", 1221, -221,
       &ArialWidths(CodePage::Western, 0)},
      {"arial", LoadArialMetrics, 1, 204, "Arial,Bold", "ARIAL,BOLD", 1221, -221,
       &ArialWidths(CodePage::Cyrillic, 1)},
      {"arial", LoadArialMetrics, 3, 238, "Arial,BoldItalic", "ARIAL,BOLDITALIC", 1221, -221,
       &ArialWidths(CodePage::CentralEuropean, 3)},
      {"arial", LoadArialMetrics, 2, 161, "Arial,Italic", "ARIAL,ITALIC", 1221, -221,
       &ArialWidths(CodePage::Greek, 2)},
      {"arial", LoadArialMetrics, 4, 162, "Arial", "ARIAL", 1221, -221,
       &ArialWidths(CodePage::Turkish, 0)},
      {"arial", LoadArialMetrics, -1, 186, "Arial,BoldItalic", "ARIAL,BOLDITALIC", 1221, -221,
       &ArialWidths(CodePage::Baltic, 3)},
      {"arial", LoadArialMetrics, 5, -1, "Arial,Bold", "ARIAL,BOLD", 1221, -221,
       &ArialWidths(CodePage::Western, 1)},
      {"times", LoadTimesMetrics, 0, 128, "TimesNewRoman", "TIMESNEWROMAN", 1107, -216,
       &TimesWidths(CodePage::Western, 0)},
      {"times", LoadTimesMetrics, 3, 204, "TimesNewRoman,BoldItalic",
       "TIMESNEWROMAN,BOLDITALIC", 1107, -216, &TimesWidths(CodePage::Cyrillic, 3)},
      {"times", LoadTimesMetrics, 1, 186, "TimesNewRoman,Bold", "TIMESNEWROMAN,BOLD", 1107,
       -216, &TimesWidths(CodePage::Baltic, 1)},
      {"times", LoadTimesMetrics, 6, 161, "TimesNewRoman,Italic", "TIMESNEWROMAN,ITALIC", 1107,
       -216, &TimesWidths(CodePage::Greek, 2)},
      {"times", LoadTimesMetrics, 7, 162, "TimesNewRoman,BoldItalic",
       "TIMESNEWROMAN,BOLDITALIC", 1107, -216, &TimesWidths(CodePage::Turkish, 3)},
      {"times", LoadTimesMetrics, 4, 238, "TimesNewRoman", "TIMESNEWROMAN", 1107, -216,
       &TimesWidths(CodePage::CentralEuropean, 0)},
      {"courier", LoadCourierMetrics, 1, 0, "CourierNew,Bold", "COURIERNEW,BOLD", 1133, -300,
       &CourierWidths()},
      {"courier", LoadCourierMetrics, 3, 204, "CourierNew,BoldItalic", "COURIERNEW,BOLDITALIC",
       1133, -300, &CourierWidths()},
      {"courier", LoadCourierMetrics, 4, 238, "CourierNew", "COURIERNEW", 1133, -300,
       &CourierWidths()},
      {"courier", LoadCourierMetrics, 5, 0, "CourierNew,Bold", "COURIERNEW,BOLD", 1133, -300,
       &CourierWidths()},
      {"symbol", LoadSymbol, 3, 0, "Symbol", "SYMBOL", 1225, -220, &SymbolWidths()},
      {"symbol", LoadSymbol, 1, 204, "Symbol", "SYMBOL", 1225, -220, &SymbolWidths()},
      {"dingbats", LoadDingbats, 2, 0, "ZapfDingbats", "ZAPFDINGBATS", 1221, -221,
       &ZapfDingbatsWidths()},
      {"dingbats", LoadDingbats, 0, 238, "ZapfDingbats", "ZAPFDINGBATS", 1221, -221,
       &ZapfDingbatsWidths()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(c.style) + " charset " +
                 std::to_string(c.charset));
    FontRecord r = FreshRecord(c.charset);
    // Charset and differences are input to the loader and have to come out as they went in, so the
    // text is saved before the load.
    const std::string differences = r.differences;
    c.load(r, c.style);
    EXPECT_FALSE(r.isTrueType);
    EXPECT_EQ(r.baseName, c.baseName);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.lineHeight, c.lineHeight);
    EXPECT_EQ(r.descent, c.descent);
    EXPECT_EQ(r.widths, *c.widths);
    EXPECT_EQ(r.charset, c.charset);
    EXPECT_EQ(r.differences, differences);
  }
}

TEST(MetricsLoaders, CharsetChoosesTheTable) {
  // Five charsets have a page of their own; 0 and the rest listed here, -1 included, go to
  // Western.
  const struct {
    std::int32_t charset;
    CodePage page;
  } cases[] = {{0, CodePage::Western},          {1, CodePage::Western},
               {2, CodePage::Western},          {128, CodePage::Western},
               {163, CodePage::Western},        {255, CodePage::Western},
               {-1, CodePage::Western},         {161, CodePage::Greek},
               {162, CodePage::Turkish},        {186, CodePage::Baltic},
               {204, CodePage::Cyrillic},       {238, CodePage::CentralEuropean}};
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageOfCharset(c.charset), c.page) << c.charset;
    // Goes beyond the mapping itself: for each of the four styles, the loaders must arrive at the
    // table that the expected page selects.
    for (std::int32_t style = 0; style < 4; ++style) {
      // New records for each style, so a table left by the previous one can't hide a loader that
      // did nothing.
      FontRecord arial = FreshRecord(c.charset), times = FreshRecord(c.charset);
      LoadArialMetrics(arial, style);
      LoadTimesMetrics(times, style);
      EXPECT_EQ(arial.widths, ArialWidths(c.page, style)) << c.charset;
      EXPECT_EQ(times.widths, TimesWidths(c.page, style)) << c.charset;
    }
  }
  EXPECT_EQ(WindowsCodePage(CodePage::Western), 1252);
  EXPECT_EQ(WindowsCodePage(CodePage::Baltic), 1257);
}

// A record loaded again starts from the family name: the suffix never doubles.
TEST(MetricsLoaders, SuffixIsNeverAppendedTwice) {
  for (Loader load : {LoadArialMetrics, LoadTimesMetrics, LoadCourierMetrics}) {
    // The same record goes through all three loads, because what matters is the name an earlier
    // load left behind.
    FontRecord r = FreshRecord(0);
    load(r, 1);
    const std::string once = r.baseName;
    load(r, 1);
    EXPECT_EQ(r.baseName, once);
    load(r, 2);
    // Searching for ",Bold" covers ",BoldItalic" as well, so neither may remain once the style is
    // italic.
    EXPECT_EQ(r.baseName.find(",Bold"), std::string::npos);
  }
  // A width-table procedure on its own appends to whatever the base name holds.
  FontRecord r = FreshRecord(0);
  // Needed because these procedures append to the name they find: with "Stale,Bold" from
  // FreshRecord, the bold call below would give "Stale,Bold,Bold".
  r.baseName = "TimesNewRoman";
  TimesWidthsWestern(r, 0);
  EXPECT_EQ(r.baseName, "TimesNewRoman");
  TimesWidthsBaltic(r, 1);
  EXPECT_EQ(r.baseName, "TimesNewRoman,Bold");
  EXPECT_EQ(r.widths, TimesWidths(CodePage::Baltic, 1));
  // The key is left alone, so whoever calls such a procedure has to set it from the finished name.
  EXPECT_EQ(r.key, "STALE");
}

// Values the descriptions call out one by one: (family, charset, style, code, width).
TEST(MetricsLoaders, NamedValues) {
  // Each row looks at a single width, so a wrong entry is reported by its code rather than as two
  // unequal tables. Where a width has a fraction, the table decides its rounding: a space between
  // 277 and 278 is 278 in Arial Western regular and 277 in bold italic. The comparisons with whole
  // tables above can't see such a slip, because they take the expected values from the same
  // library.
  const struct {
    Loader load;
    std::int32_t charset, style, code, width;
  } cases[] = {
      // Arial, Western: rounding in three styles, truncation in bold italic.
      {LoadArialMetrics, 0, 0, 9, 272},   {LoadArialMetrics, 0, 1, 27, 311},
      {LoadArialMetrics, 0, 2, 9, 259},   {LoadArialMetrics, 0, 3, 27, 311},
      {LoadArialMetrics, 0, 0, 32, 278},  {LoadArialMetrics, 0, 3, 32, 277},
      {LoadArialMetrics, 0, 2, 160, 278}, {LoadArialMetrics, 0, 1, 43, 584},
      {LoadArialMetrics, 0, 3, 43, 583},  {LoadArialMetrics, 0, 0, 64, 1015},
      {LoadArialMetrics, 0, 3, 64, 975},  {LoadArialMetrics, 0, 1, 128, 556},
      {LoadArialMetrics, 0, 2, 149, 350}, {LoadArialMetrics, 0, 0, 255, 500},
      {LoadArialMetrics, 0, 1, 255, 556}, {LoadArialMetrics, 0, 3, 157, 750},
      // Arial, Baltic and Turkish.
      {LoadArialMetrics, 186, 0, 255, 333}, {LoadArialMetrics, 186, 3, 160, 277},
      {LoadArialMetrics, 186, 1, 157, 552}, {LoadArialMetrics, 186, 2, 149, 350},
      {LoadArialMetrics, 186, 3, 165, 750}, {LoadArialMetrics, 162, 0, 208, 777},
      {LoadArialMetrics, 162, 3, 221, 277}, {LoadArialMetrics, 162, 1, 253, 277},
      {LoadArialMetrics, 162, 2, 254, 500}, {LoadArialMetrics, 162, 1, 254, 556},
      {LoadArialMetrics, 162, 0, 142, 750}, {LoadArialMetrics, 162, 3, 255, 556},
      // Arial, Cyrillic, with its one held value at italic 239.
      {LoadArialMetrics, 204, 2, 239, 550}, {LoadArialMetrics, 204, 2, 237, 550},
      {LoadArialMetrics, 204, 2, 238, 556}, {LoadArialMetrics, 204, 0, 242, 458},
      {LoadArialMetrics, 204, 1, 242, 489}, {LoadArialMetrics, 204, 2, 242, 833},
      {LoadArialMetrics, 204, 0, 255, 541}, {LoadArialMetrics, 204, 1, 255, 583},
      {LoadArialMetrics, 204, 2, 255, 534}, {LoadArialMetrics, 204, 3, 173, 333},
      {LoadArialMetrics, 204, 3, 152, 750},
      // Arial, Central European and Greek.
      {LoadArialMetrics, 238, 0, 239, 614}, {LoadArialMetrics, 238, 1, 239, 718},
      {LoadArialMetrics, 238, 2, 239, 625}, {LoadArialMetrics, 238, 3, 239, 739},
      {LoadArialMetrics, 238, 3, 190, 395}, {LoadArialMetrics, 238, 0, 254, 277},
      {LoadArialMetrics, 238, 1, 254, 333}, {LoadArialMetrics, 238, 2, 152, 750},
      {LoadArialMetrics, 161, 0, 254, 780}, {LoadArialMetrics, 161, 1, 254, 844},
      {LoadArialMetrics, 161, 2, 254, 778}, {LoadArialMetrics, 161, 3, 254, 834},
      {LoadArialMetrics, 161, 0, 162, 667}, {LoadArialMetrics, 161, 2, 162, 666},
      {LoadArialMetrics, 161, 1, 161, 464}, {LoadArialMetrics, 161, 3, 161, 333},
      {LoadArialMetrics, 161, 1, 181, 576}, {LoadArialMetrics, 161, 0, 255, 750},
      {LoadArialMetrics, 161, 3, 170, 750}, {LoadArialMetrics, 161, 0, 127, 750},
      {LoadArialMetrics, 161, 0, 164, 556}, {LoadArialMetrics, 161, 1, 182, 556},
      {LoadArialMetrics, 161, 2, 182, 537},
      // Times, Western (rounded) and the truncated tables.
      {LoadTimesMetrics, 0, 0, 43, 564},   {LoadTimesMetrics, 0, 1, 127, 778},
      {LoadTimesMetrics, 0, 2, 255, 444},  {LoadTimesMetrics, 0, 1, 255, 500},
      {LoadTimesMetrics, 0, 3, 128, 500},  {LoadTimesMetrics, 0, 0, 38, 778},
      {LoadTimesMetrics, 0, 1, 97, 500},   {LoadTimesMetrics, 186, 3, 192, 666},
      {LoadTimesMetrics, 186, 1, 168, 777}, {LoadTimesMetrics, 186, 0, 141, 333},
      {LoadTimesMetrics, 186, 2, 157, 500}, {LoadTimesMetrics, 186, 2, 225, 278},
      {LoadTimesMetrics, 186, 0, 165, 777}, {LoadTimesMetrics, 204, 0, 194, 666},
      {LoadTimesMetrics, 204, 1, 200, 777}, {LoadTimesMetrics, 204, 2, 242, 722},
      {LoadTimesMetrics, 204, 3, 192, 666}, {LoadTimesMetrics, 204, 1, 152, 777},
      {LoadTimesMetrics, 238, 0, 38, 777},  {LoadTimesMetrics, 238, 0, 64, 920},
      {LoadTimesMetrics, 238, 1, 64, 930},  {LoadTimesMetrics, 238, 2, 64, 919},
      {LoadTimesMetrics, 238, 3, 64, 832},  {LoadTimesMetrics, 238, 0, 153, 979},
      {LoadTimesMetrics, 238, 3, 153, 1000}, {LoadTimesMetrics, 238, 3, 33, 389},
      {LoadTimesMetrics, 238, 2, 160, 250}, {LoadTimesMetrics, 238, 1, 173, 333},
      {LoadTimesMetrics, 238, 1, 254, 333}, {LoadTimesMetrics, 238, 3, 254, 277},
      // Times, Greek and Turkish.
      {LoadTimesMetrics, 161, 0, 0xC1, 722}, {LoadTimesMetrics, 161, 0, 0xD3, 582},
      {LoadTimesMetrics, 161, 0, 0xF2, 395}, {LoadTimesMetrics, 161, 0, 0xF3, 539},
      {LoadTimesMetrics, 161, 2, 0xC1, 610}, {LoadTimesMetrics, 161, 3, 0xC1, 666},
      {LoadTimesMetrics, 161, 2, 0xF9, 706}, {LoadTimesMetrics, 161, 2, 0xFE, 697},
      {LoadTimesMetrics, 161, 0, 0xD2, 777}, {LoadTimesMetrics, 161, 0, 0xFF, 777},
      {LoadTimesMetrics, 161, 0, 0x61, 443}, {LoadTimesMetrics, 161, 1, 0x61, 500},
      {LoadTimesMetrics, 162, 0, 0x8E, 777}, {LoadTimesMetrics, 162, 2, 0x9E, 777},
      {LoadTimesMetrics, 162, 0, 0x7F, 777}, {LoadTimesMetrics, 162, 3, 0xFD, 277},
      {LoadTimesMetrics, 162, 1, 0xFE, 389}, {LoadTimesMetrics, 162, 1, 0xDD, 389},
      {LoadTimesMetrics, 162, 2, 0xDD, 333}, {LoadTimesMetrics, 162, 3, 0xF0, 500},
      {LoadTimesMetrics, 0, 0, 0x8E, 611},   {LoadTimesMetrics, 0, 0, 0x9E, 444},
      // Symbol and ZapfDingbats.
      {LoadSymbol, 0, 0, 0, 332},   {LoadSymbol, 0, 0, 29, 332},   {LoadSymbol, 0, 0, 30, 600},
      {LoadSymbol, 0, 0, 32, 250},  {LoadSymbol, 0, 0, 160, 600},  {LoadSymbol, 0, 0, 161, 620},
      {LoadSymbol, 0, 0, 254, 494}, {LoadSymbol, 0, 0, 240, 600},  {LoadSymbol, 0, 0, 255, 600},
      {LoadDingbats, 0, 0, 5, 600},   {LoadDingbats, 0, 0, 127, 0}, {LoadDingbats, 0, 0, 150, 0},
      {LoadDingbats, 0, 0, 212, 894}, {LoadDingbats, 0, 0, 254, 918},
      {LoadDingbats, 0, 0, 200, 788},
  };
  for (const auto& c : cases) {
    // The charset has to be in the record before the load, since the Arial and Times loaders
    // choose their table by it.
    FontRecord r = FreshRecord(c.charset);
    c.load(r, c.style);
    EXPECT_EQ(r.widths[static_cast<std::size_t>(c.code)], c.width)
        << r.baseName << " charset " << c.charset << " code " << c.code;
  }
}

// Measured sums as the writer computes them: widths times size / 1000.
TEST(MetricsLoaders, MeasuredSums) {
  auto width = [](const FontRecord& r, std::string_view text, double size) {
    double sum = 0;
    // Unsigned, since a plain char may be signed and bytes from 0x80 up would then be negative
    // indexes.
    for (unsigned char c : text) sum += r.widths[c];
    // Widths are thousandths of the font size: a sum of 1966 at size 10 gives 19.66.
    return sum * size / 1000;
  };
  FontRecord greek = FreshRecord(161), turkish = FreshRecord(162), dingbats = FreshRecord(0);
  LoadTimesMetrics(greek, 0);
  LoadTimesMetrics(turkish, 0);
  LoadZapfDingbatsMetrics(dingbats);
  // The same three bytes are different letters in the two pages, so the Greek widths add up to
  // 1966 and the Turkish ones to 2166. The tolerance absorbs the rounding of decimal values such
  // as 19.66, which binary floating point can't hold exactly.
  EXPECT_NEAR(width(greek, "\xC1\xC2\xC3", 10), 19.66, 1e-9);
  EXPECT_NEAR(width(turkish, "\xC1\xC2\xC3", 10), 21.66, 1e-9);
  EXPECT_NEAR(width(dingbats, "!!", 10), 19.48, 1e-9);
  EXPECT_NEAR(width(dingbats, " ", 10), 2.78, 1e-9);
  // Line height is on the same scale as the widths: 1221 at size 10 is 12.21.
  EXPECT_NEAR(dingbats.lineHeight * 10 / 1000.0, 12.21, 1e-9);
  // Codes with no width in this table add exactly 0, so no tolerance is needed.
  EXPECT_EQ(width(dingbats, std::string("\x7F\x8E\xA0\xF0\xFF"), 10), 0);
  FontRecord regular = FreshRecord(0), italic = FreshRecord(0);
  LoadArialMetrics(regular, 0);
  LoadArialMetrics(italic, 2);
  // The space after \x80 also ends the escape: a hex escape takes in all the hex digits that
  // follow, so the 12 would otherwise become part of it.
  const std::string latin = "Quire misura il testo \xE0\xE8\xEC\xF2\xF9 \x80 12,50";
  // Arial regular and italic differ at some codes, 9 for instance with 272 and 259, but not in
  // their total over this text. Both sums are whole numbers that a double holds exactly and then
  // go through the same steps, so they can be compared without tolerance.
  EXPECT_EQ(width(regular, latin, 12), width(italic, latin, 12));
}

}  // namespace
