/*
 * Checks that stream data and the filter names returned for it agree, from the hex encoder and the
 * unpacking of a filter word up to both steps chained after a preset.
 */
#include <gtest/gtest.h>

#include "pdf/filters/filters.h"

namespace pdf::filters {
namespace {

TEST(AsciiHex, TwoUpperCaseDigitsPerByteWithoutEndMarker) {
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  std::string data("\x00\xAB\xFF", 3);
  EncodeAsciiHex(data);
  EXPECT_EQ(data, "00ABFF");
  std::string empty;
  EncodeAsciiHex(empty);
  EXPECT_EQ(empty, "");
}

TEST(FilterWord, BitsAndLevelOnly) {
  // The upper half is all ones so that a leak into either field shows.
  const FilterChoice c = FilterChoiceFromWord(0xFFFF0000u | 0x0500u | 0xF2u);
  EXPECT_EQ(c.bits, 0xF2u);
  EXPECT_EQ(c.level, 5);
}

struct ChainCase {
  const char* preset;
  std::uint32_t bits;
  const char* names;
  const char* data;
};

class Chain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chain, NamesInDecodingOrderAndDataEncoded) {
  const ChainCase& c = GetParam();
  std::string data = "A\n";
  EXPECT_EQ(ApplyStreamFilters(data, c.preset, FilterChoice{c.bits, 0}, false), c.names);
  EXPECT_EQ(data, c.data);
}

// Hex is applied last, so its name precedes the preset's: readers decode in listed order. "A\n" is
// bytes 41 0A, hence 410A.
INSTANTIATE_TEST_SUITE_P(
    Streams, Chain,
    ::testing::Values(ChainCase{"", 0, "", "A\n"},
                      ChainCase{"", kAsciiHex, "/ASCIIHexDecode ", "410A"},
                      ChainCase{"/DCTDecode ", kAsciiHex, "/ASCIIHexDecode /DCTDecode ", "410A"},
                      ChainCase{"/FlateDecode", 0, "/FlateDecode", "A\n"},
                      ChainCase{"none", kAsciiHex, "none", "A\n"},
                      // bits 32..128 select nothing
                      ChainCase{"", 32 | 64 | 128, "", "A\n"}));

}  // namespace
}  // namespace pdf::filters
