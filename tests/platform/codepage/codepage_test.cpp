// Code page 1252 against the host's iconv, run as an oracle from the test only.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace {

// The bytes the code page leaves undefined; iconv refuses them.
bool Undefined(int b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Runs iconv on `input` through files in a fresh folder; no shell text comes from data.
std::string Iconv(const char* from, const char* to, const std::string& input) {
  const test_support::TempFolder dir("movara-iconv");
  const std::string in = (dir / "in").string(), out = (dir / "out").string();
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = std::string("iconv -f ") + from + " -t " + to + " '" + in + "' > '" + out + "'";
  const int rc = std::system(command.c_str());
  std::ifstream result(out, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(result), {});
  return rc == 0 ? text : "iconv failed";
}

std::string DefinedBytes() {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (!Undefined(b)) all += static_cast<char>(b);
  return all;
}

TEST(Codepage, ToUtf8MatchesIconvForEveryDefinedByte) {
  if (std::system("command -v iconv > /dev/null 2>&1") != 0) GTEST_SKIP() << "iconv is not installed";
  const std::string bytes = DefinedBytes();
  EXPECT_EQ(platform::Cp1252ToUtf8(bytes), Iconv("CP1252", "UTF-8", bytes));
  EXPECT_EQ(platform::Utf8ToCp1252(Iconv("CP1252", "UTF-8", bytes)), bytes);
}

TEST(Codepage, UndefinedBytesRoundTripThroughTheirC1Controls) {
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(platform::Cp1252ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(byte)), byte);
  }
}

TEST(Codepage, UnmappableAndMalformedTextBecomesQuestionMarks) {
  struct Case {
    std::string utf8, expected;
  };
  for (const Case& c : {
           Case{"perch\xC3\xA9 \xE2\x82\xAC", "perch\xE9 \x80"},
           Case{"\xE4\xB8\xAD", "?"},                  // CJK
           Case{"\xF0\x9F\x98\x80!", "?!"},           // outside the BMP
           Case{"\xC2\x85", "?"},                      // C1 control the code page does not hold
           Case{"a\x80z", "a?z"},                      // stray continuation byte
           Case{"\xC0\xAF", "??"},                     // overlong
           Case{"\xED\xA0\x80", "???"},                // surrogate
           Case{"\xE2\x82", "?"},                      // cut short at the end
           Case{"\xE2\x82Z", "?Z"},                    // cut short before a letter
           Case{"\xF4\x90\x80\x80", "????"},           // above U+10FFFF
       }) {
    EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
  }
}

TEST(Codepage, UpperCaseKeepsLengthAndOnlyMapsLettersWithCapitals) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"abc xyz 09", "ABC XYZ 09"},
           Case{"\xE0\xE8\xE9\xEC\xF2\xF9", "\xC0\xC8\xC9\xCC\xD2\xD9"},  // Italian vowels
           Case{"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},                   // s/z caron, oe, y diaeresis
           Case{"\xDF\xB5\xF7", "\xDF\xB5\xF7"},                           // sharp s, micro, division
       }) {
    EXPECT_EQ(platform::Cp1252ToUpper(c.in), c.out);
  }
}

}  // namespace
