// Code-page tables against iconv and the printed entries, and the /Differences texts whole.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "pdf/metrics/metrics.h"

namespace {

using pdf::metrics::CodePageDifferences;
using pdf::metrics::CodePageToUnicode;

// Windows code page number -> a charset that selects it.
const std::map<int, int> kCharsetOfPage = {{1250, 238}, {1251, 204}, {1252, 0},
                                           {1253, 161}, {1254, 162}, {1257, 186}};

// What iconv gives one byte of a code page: its code point, or -1 when it has none.
int IconvDecode(int page, unsigned char byte) {
  // Page 1252 becomes the name "CP1252". UTF-32LE gives each code point as four bytes in a fixed
  // order with no byte-order mark, which the length check and the assembly of the result below
  // rely on.
  const std::string from = "CP" + std::to_string(page);
  iconv_t cd = iconv_open("UTF-32LE", from.c_str());
  // -2 keeps a converter that iconv doesn't offer apart from -1; otherwise a missing converter
  // would look like a page of undefined codes.
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // iconv moves the pointers and lowers the counts as it goes, so one code point leaves 4 of the 8
  // output bytes. An error, or output of another length, counts as undefined.
  if (rc == static_cast<size_t>(-1) || outLeft != 4) return -1;
  // Lowest byte first, whatever the host's byte order: 0x80 in CP1252 arrives as AC 20 00 00 and
  // becomes 0x20AC, or 8364.
  return out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
}

TEST(MetricsCodePages, AgreeWithIconvAtEveryCode) {
  for (const auto& [page, charset] : kCharsetOfPage) {
    const auto table = CodePageToUnicode(charset);
    for (int code = 0; code < 256; ++code) {
      const int expected = IconvDecode(page, static_cast<unsigned char>(code));
      ASSERT_NE(expected, -2) << "iconv lacks CP" << page;
      EXPECT_EQ(table[code], expected) << "CP" << page << " code " << code;
      if (code < 128) {
        EXPECT_EQ(table[code], code);
      }
    }
    // 8482 is U+2122, the trade mark sign. It has to be the highest code point of each page and to
    // stand at 153, while nothing may lie below the -1 of undefined codes.
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 8482);
    EXPECT_GE(*std::min_element(table.begin(), table.end()), -1);
    EXPECT_EQ(table[153], 8482);
  }
}

// A U line holds page, code and code point; an X line holds a page and one code undefined there.
// The X lines are gathered first, so that each page's whole set can be compared at the end.
TEST(MetricsCodePages, PrintedEntriesAndUndefinedCodes) {
  std::map<int, std::set<int>> undefined;
  for (const auto& line : metrics_test::ReadSamples()) {
    if (line.kind == "U") {
      const int page = std::stoi(line.words[0]);
      EXPECT_EQ(CodePageToUnicode(kCharsetOfPage.at(page))[std::stoi(line.words[1])],
                std::stoi(line.words[2])) << "CP" << page << " code " << line.words[1];
    } else if (line.kind == "X") {
      undefined[std::stoi(line.words[0])].insert(std::stoi(line.words[1]));
    }
  }
  // Six pages here, each looked up with at() below, which throws for a page outside the map:
  // together this means every page of kCharsetOfPage has its X lines.
  ASSERT_EQ(undefined.size(), 6u);
  for (const auto& [page, codes] : undefined) {
    const auto table = CodePageToUnicode(kCharsetOfPage.at(page));
    std::set<int> actual;
    for (int code = 0; code < 256; ++code) {
      if (table[code] == -1) actual.insert(code);
    }
    EXPECT_EQ(actual, codes) << "CP" << page;
  }
}

TEST(MetricsCodePages, CharsetChoiceAndFreshArrays) {
  const auto western = CodePageToUnicode(0);
  // None of these charsets is in kCharsetOfPage; they have to give the table and text of charset
  // 0, the negative one too.
  for (int charset : {1, 2, 128, 163, 255, -1, 177}) {
    EXPECT_EQ(CodePageToUnicode(charset), western) << charset;
    EXPECT_EQ(CodePageDifferences(charset), CodePageDifferences(0)) << charset;
  }
  EXPECT_EQ(CodePageToUnicode(204)[128], 1026);
  EXPECT_EQ(CodePageToUnicode(204)[136], 8364);
  EXPECT_EQ(CodePageToUnicode(161)[255], -1);
  auto first = CodePageToUnicode(0);
  first[65] = 0;
  EXPECT_EQ(CodePageToUnicode(0)[65], 65);
}

// Goes from code to code point and back. As each defined code must return as itself, this also
// shows that no code point stands twice in a page: the inverse could give only one of the two
// codes.
TEST(MetricsCodePages, CodeOfUnicodeInvertsTheTable) {
  for (const auto& [page, charset] : kCharsetOfPage) {
    const auto table = CodePageToUnicode(charset);
    for (int code = 0; code < 256; ++code) {
      if (table[code] >= 0) {
        EXPECT_EQ(pdf::metrics::CodeOfUnicode(charset, static_cast<char32_t>(table[code])),
                  code);
      }
    }
  }
  EXPECT_EQ(pdf::metrics::CodeOfUnicode(0, U'\u0394'), -1);
  EXPECT_EQ(pdf::metrics::CodeOfUnicode(161, U'\u0394'), 196);
  EXPECT_EQ(pdf::metrics::CodeOfUnicode(204, U'\u20AC'), 136);
}

// The text's (code, name) pairs, following the code numbers inside it.
std::vector<std::pair<int, std::string>> NamedCodes(std::string_view text) {
  std::vector<std::pair<int, std::string>> names;
  // Drops the two brackets, so the text must not be empty: substr would throw at position 1.
  // Reading by words skips runs of spaces and the space some texts have before the closing
  // bracket.
  std::istringstream words(std::string(text.substr(1, text.size() - 2)));
  int code = 0;
  for (std::string w; words >> w;) {
    if (w[0] == '/') {
      // A name takes the current code and moves it on by one: "[128 /Euro 130 /a /b]" gives 128
      // Euro, 130 a and 131 b.
      names.push_back({code++, w.substr(1)});
    } else {
      code = std::stoi(w);
    }
  }
  return names;
}

std::vector<int> CodeNumbers(std::string_view text) {
  std::vector<int> numbers;
  std::istringstream words(std::string(text.substr(1, text.size() - 2)));
  for (std::string w; words >> w;) {
    if (w[0] != '/') numbers.push_back(std::stoi(w));
  }
  return numbers;
}

TEST(MetricsDifferences, TextsEqualThePrintedOnesWhole) {
  const auto printed = metrics_test::ReadDifferences();
  ASSERT_EQ(printed.size(), 6u);
  const std::map<int, int> kLengths = {{1253, 1082}, {1254, 1229}, {1257, 1223},
                                       {1251, 1411}, {1250, 1237}, {1252, 1229}};
  for (const auto& [page, text] : printed) {
    const std::string_view actual = CodePageDifferences(kCharsetOfPage.at(page));
    EXPECT_EQ(actual, text.text) << "CP" << page;
    EXPECT_EQ(static_cast<int>(actual.size()), text.length);
    // The fixture states its own length; this second one is held in the test, so a change of
    // length made to text and fixture alike still shows.
    EXPECT_EQ(static_cast<int>(actual.size()), kLengths.at(page));
  }
}

TEST(MetricsDifferences, NamesExactlyTheDefinedUpperCodes) {
  // Names per page, which is 128 upper codes less the undefined ones: 127 for 1251, where one code
  // is undefined, and 123 for 1252, where five are.
  const std::map<int, int> kNameCounts = {{1253, 111}, {1254, 121}, {1257, 116},
                                          {1251, 127}, {1250, 123}, {1252, 123}};
  // Codes at which a run of names starts. A new number is needed after each gap: 1251 has 128 and
  // 153 because 152 is undefined.
  const std::map<int, std::vector<int>> kNumbers = {
      {1253, {128, 130, 137, 139, 145, 153, 155, 160, 171, 211}},
      {1254, {128, 130, 145, 159}},
      {1257, {128, 130, 132, 137, 139, 141, 145, 153, 155, 157, 160, 162, 166}},
      {1251, {128, 153}},
      {1250, {128, 130, 132, 137, 145, 153}},
      {1252, {128, 130, 142, 145, 158}}};
  for (const auto& [page, charset] : kCharsetOfPage) {
    const std::string_view text = CodePageDifferences(charset);
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.substr(0, 5), "[128 ");
    EXPECT_EQ(text.back(), ']');
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return c >= 0x20 && c < 0x7F; }));
    const auto names = NamedCodes(text);
    EXPECT_EQ(static_cast<int>(names.size()), kNameCounts.at(page)) << "CP" << page;
    EXPECT_EQ(CodeNumbers(text), kNumbers.at(page)) << "CP" << page;
    const auto table = CodePageToUnicode(charset);
    std::vector<int> named, defined;
    for (const auto& [code, name] : names) named.push_back(code);
    for (int code = 128; code < 256; ++code) {
      if (table[code] >= 0) defined.push_back(code);
    }
    // The lists are compared in order, and the defined one ascends, so this also rules out a
    // repeated or misplaced code in the text.
    EXPECT_EQ(named, defined) << "CP" << page;
    for (const auto& [code, name] : names) {
      if (code == 160) {
        EXPECT_EQ(name, "space");
      }
      if (code == 173) {
        EXPECT_EQ(name, "hyphen");
      }
      if (code == 128 && page != 1251) {
        EXPECT_EQ(name, "Euro");
      }
      if (code == 153) {
        EXPECT_EQ(name, "trademark");
      }
    }
  }
}

TEST(MetricsDifferences, SpacingAndNamesThatLookOdd) {
  const std::string_view turkish = CodePageDifferences(162);
  EXPECT_NE(turkish.find("/ordmasculine  /guillemotright"), std::string_view::npos);
  EXPECT_NE(turkish.find("/Adieresis  /Aring"), std::string_view::npos);
  for (const auto& [page, charset] : kCharsetOfPage) {
    const std::string_view text = CodePageDifferences(charset);
    int doubles = 0;
    // Moving on by one counts overlapping pairs, so three spaces in a row would count as two.
    for (std::size_t at = text.find("  "); at != std::string_view::npos;
         at = text.find("  ", at + 1)) {
      ++doubles;
    }
    EXPECT_EQ(doubles, page == 1254 ? 2 : 0) << "CP" << page;
  }
  // Turkish and Western end with a space before the bracket; the other four pages don't.
  for (int charset : {162, 0}) {
    EXPECT_EQ(CodePageDifferences(charset).substr(CodePageDifferences(charset).size() - 2),
              " ]");
  }
  for (int charset : {161, 186, 204, 238}) {
    const std::string_view text = CodePageDifferences(charset);
    EXPECT_NE(text[text.size() - 2], ' ') << charset;
  }
  EXPECT_EQ(CodePageDifferences(186).substr(CodePageDifferences(186).size() - 11),
            "/dotaccent]");
  EXPECT_EQ(CodePageDifferences(238).substr(CodePageDifferences(238).size() - 11),
            "/dotaccent]");
  // The Greek text keeps the older names of three letters, so "mu" stands at 181 and 236.
  std::map<int, std::string> greek;
  for (const auto& [code, name] : NamedCodes(CodePageDifferences(161))) greek[code] = name;
  EXPECT_EQ(greek.at(196), "Delta");
  EXPECT_EQ(greek.at(217), "Omega");
  EXPECT_EQ(greek.at(236), "mu");
  EXPECT_EQ(greek.at(181), "mu");
  // Undefined Greek codes, for which the text must hold no name; the numbers 171 and 211 in it
  // step over the first two.
  EXPECT_EQ(greek.count(170) + greek.count(210) + greek.count(255), 0u);
  std::map<int, std::string> cyrillic;
  for (const auto& [code, name] : NamedCodes(CodePageDifferences(204))) cyrillic[code] = name;
  EXPECT_EQ(cyrillic.at(136), "Euro");
  EXPECT_EQ(cyrillic.at(185), "afii61352");
}

}  // namespace
