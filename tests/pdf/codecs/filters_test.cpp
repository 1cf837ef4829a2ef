/*
 * Checks the stream encoders that rewrite a std::string in place: ASCII hex, ASCII85, RunLength,
 * LZW and Flate. Small inputs are compared with exact expected bytes, and larger ones by size, by
 * inflating them again or by decoding them with python3. The chain tests go through
 * ApplyStreamFilters, which returns the filter names and changes the data in the same call, so
 * both results are checked together. Since every encoder overwrites its argument, the tests keep a
 * separate copy of the input wherever they need it afterwards.
 */
#include <gtest/gtest.h>

#include "oracle.h"
#include "pdf/codecs/deflate.h"
#include "pdf/codecs/filters.h"
#include "pdf/codecs/inflate.h"

namespace pdf::codecs {
namespace {

TEST(AsciiHex, TwoUpperCaseDigitsPerByteAndTheEndMarkerInStreams) {
  // The explicit length matters: the first byte is zero and would otherwise end the literal.
  std::string data("\x00\xAB\xFF", 3);
  EncodeAsciiHex(data);
  EXPECT_EQ(data, "00ABFF>");
  std::string empty;
  EncodeAsciiHex(empty);
  EXPECT_EQ(empty, ">");
  // The identifier text has no end marker.
  EXPECT_EQ(AsciiHexText(std::string("\x00\xAB\xFF", 3)), "00ABFF");
}

TEST(FilterWord, BitsAndLevelOnly) {
  // The low byte holds the filter bits and the next byte the level, so 0xFFFF05F2 gives 0xF2 and
  // 5; the set upper half must not leak into either.
  const FilterChoice c = FilterChoiceFromWord(0xFFFF0000u | 0x0500u | 0xF2u);
  EXPECT_EQ(c.bits, 0xF2u);
  EXPECT_EQ(c.level, 5);
}

// The expected data is a C string compared up to its first NUL, so a case here cannot expect a
// zero byte in the output.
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

// A filter that is applied goes in front of the preset names, because a reader must undo the last
// encoding first: hex over DCT data gives "/ASCIIHexDecode /DCTDecode ". A DCT preset keeps the
// three compressors from running, while "none" blocks even hex. The RunLength literal is split
// after "\x01" because the hex escape would otherwise take the following A as another digit.
INSTANTIATE_TEST_SUITE_P(
    Streams, Chain,
    ::testing::Values(ChainCase{"", 0, "", "A\n"},
                      ChainCase{"", kAsciiHex, "/ASCIIHexDecode ", "410A>"},
                      ChainCase{"/DCTDecode ", kAsciiHex, "/ASCIIHexDecode /DCTDecode ", "410A>"},
                      ChainCase{"/FlateDecode", kAsciiHex, "/ASCIIHexDecode /FlateDecode", "410A>"},
                      ChainCase{"", kAscii85, "/ASCII85Decode ", "5md~>"},
                      ChainCase{"", kRunLength, "/RunLengthDecode ", "\x01" "A\n\x80"},
                      ChainCase{"/DCTDecode ", kRunLength | kLzw | kFlate, "/DCTDecode ", "A\n"},
                      ChainCase{"/FlateDecode", 0, "/FlateDecode", "A\n"},
                      ChainCase{"none", kAsciiHex, "none", "A\n"},
                      // bits 32..128 select nothing
                      ChainCase{"", 32 | 64 | 128, "", "A\n"}));

TEST(Chain, ShortDataAndArchivalFiles) {
  // No filter runs on fewer than two bytes; in PDF/A mode LZW is left out.
  for (const char* tiny : {"", "x"}) {
    std::string data = tiny;
    EXPECT_EQ(ApplyStreamFilters(data, "", FilterChoice{31, 0}, false), "");
    EXPECT_EQ(data, tiny);
  }
  std::string data = "BT /F1 12 Tf (testo) Tj ET";
  const std::string original = data;
  // Both compressors are requested, so the single name returned shows that LZW was dropped, and
  // inflating the result shows that Flate really ran on the data.
  EXPECT_EQ(ApplyStreamFilters(data, "", FilterChoice{kFlate | kLzw, 2}, true), "/FlateDecode ");
  EXPECT_EQ(InflateZlib(data).data, original);
}

struct EncodeCase {
  const char* what;
  void (*encode)(std::string&);
  // These are std::string, not C strings, because inputs and outputs may contain zero bytes.
  std::string in, out;
};

// Takes ints so that values such as 128 and 255 can be listed without a narrowing error where char
// is signed.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, KnownOutput) {
  std::string data = GetParam().in;
  GetParam().encode(data);
  EXPECT_EQ(data, GetParam().out) << GetParam().what;
}

// Fixes the level at 0 so that EncodeLzw fits the one-argument function pointer in EncodeCase.
void Lzw0(std::string& d) { EncodeLzw(d, 0); }

// A RunLength length byte n up to 127 precedes n + 1 literal bytes, one above 128 repeats the next
// byte 257 - n times, and 128 ends the data. So 130 equal bytes become 129 (128 copies) and 255 (2
// copies). In ASCII85 the short form z stands only for a full group of four zeros, so one zero
// byte gives "!!".
INSTANTIATE_TEST_SUITE_P(
    Encoders, Encode,
    ::testing::Values(
        EncodeCase{"two distinct bytes", EncodeRunLength, "xy", Bytes({1, 'x', 'y', 128})},
        EncodeCase{"two equal bytes", EncodeRunLength, "xx", Bytes({255, 'x', 128})},
        EncodeCase{"one byte", EncodeRunLength, "q", Bytes({0, 'q', 128})},
        EncodeCase{"nothing", EncodeRunLength, "", Bytes({128})},
        EncodeCase{"A A B", EncodeRunLength, "AAB", Bytes({255, 'A', 0, 'B', 128})},
        EncodeCase{"x y y", EncodeRunLength, "xyy", Bytes({0, 'x', 255, 'y', 128})},
        EncodeCase{"130 equal bytes", EncodeRunLength, std::string(130, 'e'), Bytes({129, 'e', 255, 'e', 128})},
        EncodeCase{"four zero bytes", EncodeAscii85, std::string(4, '\0'), "z~>"},
        EncodeCase{"eight zero bytes", EncodeAscii85, std::string(8, '\0'), "zz~>"},
        EncodeCase{"one zero byte", EncodeAscii85, std::string(1, '\0'), "!!~>"},
        EncodeCase{"nothing", EncodeAscii85, "", "~>"},
        // clear (256), 'A' (65), end (257) in 9 bits, most significant first.
        EncodeCase{"one byte", Lzw0, "A", Bytes({0x80, 0x10, 0x60, 0x20})},
        EncodeCase{"nothing", Lzw0, "", Bytes({0x80, 0x40, 0x40})}));

TEST(RunLength, LiteralRunsOf128AndGrowingAreas) {
  // 129 bytes with no equal neighbours: 127 and 128 bytes, then 0 and the last byte.
  std::string in;
  // Odd positions hold 'a' and even ones 'b' to 'h', so no two neighbours are equal and no repeat
  // run can start.
  for (int i = 0; i < 129; ++i) in.push_back(static_cast<char>(i % 2 ? 'a' : 'b' + i % 7));
  std::string data = in;
  EncodeRunLength(data);
  EXPECT_EQ(data, Bytes({127}) + in.substr(0, 128) + Bytes({0}) + in.substr(128) + Bytes({128}));
  // Pairs alternating with single bytes need 4 output bytes per 3: the area grows.
  std::string pairs;
  for (int i = 0; i < 3000; ++i) pairs += "aab";
  data = pairs;
  EncodeRunLength(data);
  // Each "aab" becomes 255 'a' 0 'b', so 3000 of them give 12000 bytes, plus the end marker.
  EXPECT_EQ(data.size(), 12000u + 1);
}

TEST(Lzw, ClearsAtTheLevelsLastCode) {
  // Enough distinct pairs to fill the table several times at level 0 (code 511) and level 3
  // (code 4095): the stream starts with a clear code and holds more of them later.
  const std::string in = test::RandomBytes(40000, 9);
  for (unsigned level : {0u, 3u, 9u}) {
    std::string data = in;
    EncodeLzw(data, level);
    // Clear code 256 in nine bits is a one followed by eight zeros, so the first byte is 0x80 at
    // each level. Random bytes seldom repeat a pair, so most codes of nine or more bits stand for
    // a single byte and the output must grow.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x80) << level;
    EXPECT_GT(data.size(), in.size()) << level;
  }
}

TEST(Ascii85AndHex, AgreeWithPython) {
  test::TempDir dir;
  for (std::size_t n : {0, 1, 2, 3, 4, 5, 127, 128, 129, 130, 1000}) {
    std::string in = test::RandomBytes(n, static_cast<std::uint32_t>(n) + 1);
    // The sizes jump from 5 to 127, so bytes 4 to 11 exist whenever this runs and the replacement
    // keeps the length at n.
    if (n > 8) in.replace(4, 8, std::string(8, '\0'));  // zero groups, aligned and not
    std::string a85 = in, hex = in;
    EncodeAscii85(a85);
    EncodeAsciiHex(hex);
    test::WriteAll(dir.path() / "in", in);
    test::WriteAll(dir.path() / "a85", a85);
    test::WriteAll(dir.path() / "hex", hex);
    std::string out;
    // Python exits with 0 only if both decodings equal the input. The adobe form requires the
    // closing "~>", while the last hex character, '>', is cut off first because fromhex does not
    // accept it.
    EXPECT_EQ(test::RunTool("python3 -c \"import base64,sys; r=lambda p: open(p,'rb').read(); "
                            "sys.exit(0 if base64.a85decode(r(sys.argv[2]), adobe=True) == r(sys.argv[1]) and "
                            "bytes.fromhex(r(sys.argv[3])[:-1].decode()) == r(sys.argv[1]) else 1)\" " +
                                test::Quoted(dir.path() / "in") + " " + test::Quoted(dir.path() / "a85") + " " +
                                test::Quoted(dir.path() / "hex"),
                            &out),
              0)
        << n << out;
  }
}

}  // namespace
}  // namespace pdf::codecs
