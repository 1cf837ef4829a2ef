// Deflate output checked by zlib in strict mode (python3's zlib module: header, blocks and
// Adler-32, nothing after them) and by our own inflate, at every level and around the block
// and match limits.
#include <gtest/gtest.h>

#include <vector>

#include "oracle.h"
#include "pdf/codecs/deflate.h"
#include "pdf/codecs/inflate.h"

namespace pdf::codecs {
namespace {
using namespace test;

TEST(Deflate, StrictZlibAndOurInflateGiveBackTheInput) {
  TempDir dir;
  std::string manifest;
  const std::size_t sizes[] = {0, 1, 2, 3, 258, 259, 65535, 65536, 200000, 5u << 20};
  int cases = 0;
  for (const std::size_t size : sizes) {
    for (const bool text : {true, false}) {
      const std::string input = text ? WordText(size) : RandomBytes(size, static_cast<std::uint32_t>(size));
      for (unsigned level = 0; level <= kFlateMaxLevel + 1; ++level) {
        // The 5 MB inputs at the fastest, the middle and the highest level only.
        if (size > 1000000 && level != 0 && level != 3 && level != kFlateMaxLevel + 1) continue;
        const std::string z = DeflateZlib(input, level);
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(z.substr(0, 2), "\x78\x5E");
        const InflateResult r = InflateZlib(z);
        ASSERT_TRUE(r.ok()) << size << " " << text << " " << level << ": " << InflateErrorText(r.error);
        ASSERT_EQ(r.data, input) << size << " " << text << " " << level;
        EXPECT_EQ(r.checksum, Checksum::Verified);
        EXPECT_EQ(r.consumed, z.size());
        if (!text) {
          EXPECT_LE(z.size(), size + 5 * (size / 65535 + 1) + 7) << "random bytes grow by the stored overhead only";
        }
        const std::string name = "c" + std::to_string(cases++);
        WriteAll(dir.path() / (name + ".z"), z);
        WriteAll(dir.path() / (name + ".in"), input);
        manifest += name + "\n";
      }
    }
  }
  WriteAll(dir.path() / "manifest.txt", manifest);
  std::string log;
  EXPECT_EQ(RunTool("python3 " + OracleScript() + " check-zlib-dir " + Quoted(dir.path()), &log), 0) << log;
}

TEST(Deflate, CompressesRunsTextAndShortInputs) {
  // Runs and repeated text shrink at every level; two or three bytes take a fixed block.
  const std::string runs(300000, 'a');
  const std::string text = WordText(100000);
  for (unsigned level = 0; level <= kFlateMaxLevel; ++level) {
    EXPECT_LT(DeflateZlib(runs, level).size(), 1000u) << level;
    EXPECT_LT(DeflateZlib(text, level).size(), text.size() / 3) << level;
  }
  EXPECT_LE(DeflateZlib("ab", 5).size(), 2u + 4u + 4u);
  EXPECT_EQ(DeflateZlib("", 5), std::string("\x78\x5E\x03\x00\x00\x00\x00\x01", 8));
  // Higher levels never lose much against lower ones on text.
  EXPECT_LE(DeflateZlib(text, 5).size(), DeflateZlib(text, 0).size());
}

TEST(Deflate, DeepHuffmanTreesAreLimited) {
  // Fibonacci frequencies build a tree far deeper than 15 bits.
  std::string input;
  std::uint64_t a = 1, b = 1;
  for (int sym = 0; sym < 30 && input.size() < 3000000; ++sym) {
    input += std::string(static_cast<std::size_t>(a), static_cast<char>(sym * 7 + 1));
    const std::uint64_t c = a + b;
    a = b;
    b = c;
  }
  // Shuffle the bytes so that no match hides the skew.
  std::string shuffled = input;
  std::uint32_t x = 12345;
  for (std::size_t i = shuffled.size(); i > 1; --i) {
    x = x * 1103515245u + 12345u;
    std::swap(shuffled[i - 1], shuffled[(x >> 8) % i]);
  }
  for (const std::string* s : {&input, &shuffled}) {
    const std::string z = DeflateZlib(*s, 2);
    const InflateResult r = InflateZlib(z);
    ASSERT_TRUE(r.ok()) << InflateErrorText(r.error);
    EXPECT_EQ(r.data, *s);
  }
}

TEST(Deflate, InPlaceFilter) {
  std::string data = WordText(5000);
  const std::string original = data;
  EncodeFlate(data, 3);
  EXPECT_EQ(InflateZlib(data).data, original);
}

}  // namespace
}  // namespace pdf::codecs
