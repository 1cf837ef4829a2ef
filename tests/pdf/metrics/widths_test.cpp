// The generated width tables against every printed check value and the rules they follow.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fixture.h"
#include "pdf/metrics/metrics.h"

namespace {

using pdf::metrics::ArialWidths;
using pdf::metrics::CodePage;
using pdf::metrics::CodePageToUnicode;
using pdf::metrics::TimesWidths;
using pdf::metrics::WidthTable;
using metrics_test::ReadSamples;

// Only FixedValues loops over this list, so a page left out here would go without its control-code
// and undefined-code checks and no test would fail.
constexpr CodePage kAllPages[] = {CodePage::Western, CodePage::CentralEuropean,
                                  CodePage::Cyrillic, CodePage::Greek,
                                  CodePage::Turkish,  CodePage::Baltic};

// Gives the Windows charset number that CodePageToUnicode takes for a page. The switch has no
// default label, so a compiler can warn when a new CodePage value is not handled.
int CharsetOf(CodePage page) {
  switch (page) {
    case CodePage::Western: return 0;
    case CodePage::CentralEuropean: return 238;
    case CodePage::Cyrillic: return 204;
    case CodePage::Greek: return 161;
    case CodePage::Turkish: return 162;
    case CodePage::Baltic: return 186;
  }
  return 0;
}

// A negative entry in the Unicode map marks a code that has no character in the page.
bool Undefined(CodePage page, int code) { return CodePageToUnicode(CharsetOf(page))[code] < 0; }

// How many values each table has printed; a short count means a row went missing.
TEST(MetricsWidths, PrintedValuesPerTable) {
  // The whole map is compared below, so a table name that is missing, misspelt or new in the
  // samples fails just as a wrong count does.
  std::map<std::string, int> counts;
  int cells = 0, undefined = 0, oneLess = 0;
  for (const auto& line : ReadSamples()) {
    if (line.kind == "W") ++counts[line.words[0]];
    if (line.kind == "U") ++cells;
    if (line.kind == "X") ++undefined;
    if (line.kind == "L") ++oneLess;
  }
  const std::map<std::string, int> expected = {
      {"ArialWidthsWestern", 384},  {"ArialWidthsBaltic", 256},
      {"ArialWidthsTurkish", 256},  {"ArialWidthsCyrillic", 144},
      {"ArialWidthsCentralEuropean", 148}, {"ArialWidthsGreek", 320},
      {"TimesWidthsWestern", 228},  {"TimesWidthsBaltic", 164},
      {"TimesWidthsCyrillic", 148}, {"TimesWidthsCentralEuropean", 256},
      {"TimesWidthsGreek", 324},    {"TimesWidthsTurkish", 60},
      {"Symbol", 52},               {"ZapfDingbats", 126}};
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(cells, 48);
  // The terms are undefined codes per page, 47 in all. They fit the rule counts in FixedValues: of
  // the 223 codes from 32 to 255 without 127, Greek keeps 223 - 17 = 206 and Cyrillic 223 - 1 =
  // 222.
  EXPECT_EQ(undefined, 5 + 1 + 5 + 17 + 7 + 12);
  EXPECT_EQ(oneLess, 266);
}

// Looks up each "W" sample, whose words are table name, style label, code and width, in the table
// of that name and style.
TEST(MetricsWidths, EveryPrintedValueMatches) {
  int checked = 0;
  for (const auto& line : ReadSamples()) {
    if (line.kind != "W") continue;
    const int style = metrics_test::StyleOfLabel(line.words[1]);
    const int code = std::stoi(line.words[2]);
    const auto& table = metrics_test::TableOfName(line.words[0], style);
    EXPECT_EQ(table[code], std::stoi(line.words[3]))
        << line.words[0] << " " << line.words[1] << " code " << code;
    ++checked;
  }
  // Proves that the loop saw the samples, since an empty list would pass without one comparison.
  // It is the sum of the fourteen counts in PrintedValuesPerTable and must change with them.
  EXPECT_EQ(checked, 2866);
}

// Control codes, code 127 and the undefined codes hold each family's fixed values.
TEST(MetricsWidths, FixedValues) {
  // Indexed by style: 0 regular, 1 bold, 2 italic, 3 bold italic.
  const int arialControl[4] = {272, 311, 259, 311};
  for (CodePage page : kAllPages) {
    const int timesFixed = page == CodePage::Western ? 778 : 777;
    for (int style = 0; style < 4; ++style) {
      const WidthTable& arial = ArialWidths(page, style);
      const WidthTable& times = TimesWidths(page, style);
      int ruleCodes = 0;
      for (int code = 0; code < 256; ++code) {
        if (code < 32) {
          EXPECT_EQ(arial[code], arialControl[style]) << code;
          EXPECT_EQ(times[code], 333) << code;
        } else if (code == 127 || Undefined(page, code)) {
          EXPECT_EQ(arial[code], 750) << code;
          EXPECT_EQ(times[code], timesFixed) << code;
        } else {
          // What is left takes its width from the face, so only its sign is checked here. The
          // count shows that no code slipped into or out of the fixed group.
          ++ruleCodes;
          EXPECT_GT(arial[code], 0);
          EXPECT_GT(times[code], 0);
        }
      }
      const std::map<CodePage, int> kRuleCodes = {
          {CodePage::Western, 218}, {CodePage::CentralEuropean, 218},
          {CodePage::Cyrillic, 222}, {CodePage::Greek, 206},
          {CodePage::Turkish, 216}, {CodePage::Baltic, 211}};
      EXPECT_EQ(ruleCodes, kRuleCodes.at(page));
    }
  }
}

// Equalities between the styles that hold by the faces and the scaling of each table.
TEST(MetricsWidths, StyleRelations) {
  // Short names for styles 0 to 3 of one page's Arial table.
  auto R = [](CodePage p) { return ArialWidths(p, 0); };
  auto B = [](CodePage p) { return ArialWidths(p, 1); };
  auto I = [](CodePage p) { return ArialWidths(p, 2); };
  auto BI = [](CodePage p) { return ArialWidths(p, 3); };
  for (int code = 32; code < 256; ++code) {
    // Western rounds in three styles and truncates in bold italic.
    EXPECT_EQ(I(CodePage::Western)[code], R(CodePage::Western)[code]) << code;
    // Rounding and truncating the same scaled width differ by one at most: 556.6 gives 557 and
    // 556, a gap of 1, while 556.3 gives 556 both times. A negative gap would mean that the two
    // styles are swapped.
    const int boldItalicGap = B(CodePage::Western)[code] - BI(CodePage::Western)[code];
    EXPECT_TRUE(boldItalicGap == 0 || boldItalicGap == 1) << code;
    for (CodePage p : {CodePage::Baltic, CodePage::Turkish}) {
      EXPECT_EQ(I(p)[code], R(p)[code]) << code;
    }
    const bool ceItalicDiffers = code == 157 || code == 190 || code == 239;
    // Comparing two truth values checks both directions: the listed codes must differ, and every
    // other code in the loop must be equal.
    EXPECT_EQ(I(CodePage::CentralEuropean)[code] != R(CodePage::CentralEuropean)[code],
              ceItalicDiffers) << code;
    EXPECT_EQ(BI(CodePage::CentralEuropean)[code] != B(CodePage::CentralEuropean)[code],
              code == 190 || code == 239) << code;
    // For Cyrillic the styles are compared only in the ASCII half; above it, two italic values are
    // pinned after the loops.
    if (code < 127) {
      EXPECT_EQ(I(CodePage::Cyrillic)[code], R(CodePage::Cyrillic)[code]) << code;
      EXPECT_EQ(BI(CodePage::Cyrillic)[code], B(CodePage::Cyrillic)[code]) << code;
    }
  }
  // This loop can start at 0 because bold and bold italic share the control width 311. Regular and
  // italic have 272 and 259 there, so their comparison above starts at 32.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(BI(CodePage::Baltic)[code], B(CodePage::Baltic)[code]) << code;
    EXPECT_EQ(BI(CodePage::Turkish)[code], B(CodePage::Turkish)[code]) << code;
  }
  // The one value that the Cyrillic italic table holds against its face (556).
  EXPECT_EQ(I(CodePage::Cyrillic)[239], 550);
  EXPECT_EQ(I(CodePage::Cyrillic)[238], 556);
}

// The Greek and Turkish Times tables: the Western width where the code page has the Western
// character, less one at exactly the printed codes.
TEST(MetricsWidths, TimesGreekTurkishFollowWestern) {
  std::set<std::pair<int, int>> both, turkishOnly;  // (style, code)
  for (const auto& line : ReadSamples()) {
    if (line.kind != "L") continue;
    // The reference makes the insert below reach the chosen set itself. A scope word other than
    // "both" counts as Turkish only.
    auto& set = line.words[1] == "both" ? both : turkishOnly;
    set.insert({metrics_test::StyleOfLabel(line.words[0]), std::stoi(line.words[2])});
  }
  const auto western = CodePageToUnicode(0);
  for (CodePage page : {CodePage::Greek, CodePage::Turkish}) {
    const auto own = CodePageToUnicode(CharsetOf(page));
    for (int style = 0; style < 4; ++style) {
      const WidthTable& table = TimesWidths(page, style);
      const WidthTable& west = TimesWidths(CodePage::Western, style);
      for (int code = 32; code < 256; ++code) {
        if (code == 127 || own[code] < 0) {
          EXPECT_EQ(table[code], 777) << code;
          continue;
        }
        // Such a character has no Western width at this code to compare with, so only the printed
        // samples check it.
        if (own[code] != western[code]) continue;  // a character of the code page's own
        // A listed code with a Western width of 500 must hold 499 here, and an unlisted one
        // exactly 500, so a missing entry fails as surely as a needless one. Entries for Turkish
        // only leave the Greek table at the full width.
        const bool less = both.count({style, code}) > 0 ||
                          (page == CodePage::Turkish && turkishOnly.count({style, code}) > 0);
        EXPECT_EQ(table[code], west[code] - (less ? 1 : 0))
            << "style " << style << " code " << code;
      }
    }
  }
  // The two tables agree where both code pages hold the same character or both none.
  const auto greek = CodePageToUnicode(161);
  const auto turkish = CodePageToUnicode(162);
  for (int style = 0; style < 4; ++style) {
    for (int code = 0; code < 256; ++code) {
      // Characters are compared first, since the widths may differ wherever the two pages hold
      // different ones.
      if (greek[code] == turkish[code]) {
        EXPECT_EQ(TimesWidths(CodePage::Greek, style)[code],
                  TimesWidths(CodePage::Turkish, style)[code]) << code;
      }
    }
  }
  // Codes whose width is the same in all four styles of one table.
  const int sameInAllStyles[] = {0x23, 0x24, 0x28, 0x29, 0x2A, 0x44, 0x55, 0x5C, 0x5F, 0x60,
                                 0x63, 0x65, 0x67, 0x69, 0x6C, 0x6F, 0x73, 0x7F};
  for (CodePage page : {CodePage::Greek, CodePage::Turkish}) {
    // The 18 listed codes, the 33 from 0 to 0x20 and the 14 from 0x2C to 0x39 do not overlap,
    // which makes 65 codes per page. Comparing styles 1 to 3 with style 0 is enough to show that
    // all four agree.
    std::set<int> codes(std::begin(sameInAllStyles), std::end(sameInAllStyles));
    for (int c = 0; c <= 0x20; ++c) codes.insert(c);
    for (int c = 0x2C; c <= 0x39; ++c) codes.insert(c);
    for (int code : codes) {
      for (int style = 1; style < 4; ++style) {
        EXPECT_EQ(TimesWidths(page, style)[code], TimesWidths(page, 0)[code]) << code;
      }
    }
  }
}

// Symbol and ZapfDingbats: the fixed values around the codes of the published metrics.
TEST(MetricsWidths, SymbolAndDingbatsFixedValues) {
  const WidthTable& symbol = pdf::metrics::SymbolWidths();
  const WidthTable& dingbats = pdf::metrics::ZapfDingbatsWidths();
  for (int code = 0; code < 256; ++code) {
    // The order of the branches matters: codes 30 and 31 fail this test and fall to the next one,
    // which wants 600 instead of 332.
    if (code < 30) {
      EXPECT_EQ(symbol[code], 332) << code;
    } else if (code < 32 || (code >= 127 && code <= 160) || code == 240 || code == 255) {
      EXPECT_EQ(symbol[code], 600) << code;
    } else {
      EXPECT_GT(symbol[code], 0) << code;
    }
    if (code < 32) {
      EXPECT_EQ(dingbats[code], 600) << code;
    } else if (code == 127 || (code >= 142 && code <= 160) || code == 240 || code == 255) {
      // Unlike Symbol, the gaps hold zero here. The range starts at 142, so codes 128 to 141 must
      // have a positive width.
      EXPECT_EQ(dingbats[code], 0) << code;
    } else {
      EXPECT_GT(dingbats[code], 0) << code;
    }
  }
}

// Courier has one table for all styles, and its control and undefined codes hold the same 600 as
// the letters.
TEST(MetricsWidths, CourierIsFixedPitch) {
  for (int code = 0; code < 256; ++code) EXPECT_EQ(pdf::metrics::CourierWidths()[code], 600);
}

}  // namespace
