// Deflate output checked by zlib in strict mode (python3's zlib module: header, blocks and
// Adler-32, nothing after them) and by our own inflate, at every level and around the block
// and match limits.
#include <gtest/gtest.h>

#include <vector>

#include "oracle.h"
#include "pdf/codecs/deflate.h"
#include "pdf/codecs/inflate.h"
#include "support/heap_count.h"

namespace pdf::codecs {
namespace {
using namespace test;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs of one byte, 1 to 2000 long, of a few byte values.
std::string Runs(std::size_t n) {
  std::string s;
  std::uint32_t x = 99;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s.append(1 + (x >> 8) % 2000, "\0\xFF a0"[(x >> 4) % 5]);
  }
  s.resize(n);
  return s;
}

// Random bytes in which no three-byte sequence comes twice, so that every byte is a literal.
std::string UniqueTriples(std::size_t n) {
  std::vector<bool> seen(std::size_t{1} << 24);
  std::string s = "\x01\x02";
  std::uint32_t x = 7;
  while (s.size() < n) {
    const std::uint32_t head = (static_cast<std::uint32_t>(static_cast<unsigned char>(s[s.size() - 2])) << 16) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(s[s.size() - 1])) << 8);
    for (;;) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      const std::uint32_t triple = head | (x >> 24);
      if (seen[triple]) continue;
      seen[triple] = true;
      s.push_back(static_cast<char>(x >> 24));
      break;
    }
  }
  return s;
}

// Strict zlib (python3's zlib module) checks every stream named in the folder's manifest.
void CheckWithZlib(const fs::path& dir, const std::string& manifest) {
  WriteAll(dir / "manifest.txt", manifest);
  std::string log;
  EXPECT_EQ(RunTool("python3 " + OracleScript() + " check-zlib-dir " + Quoted(dir), &log), 0) << log;
}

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
  CheckWithZlib(dir.path(), manifest);
}

TEST(Deflate, EveryLevelOnEveryKindOfInputGoesBackThroughZlibAndOurInflate) {
  const std::string exe = ReadAll("/proc/self/exe");
  const std::string font = ReadAll(kFont);
  ASSERT_GT(exe.size(), 200000u);
  ASSERT_GT(font.size(), 200000u);
  std::vector<std::pair<std::string, std::string>> kinds = {
      {"text", WordText(400000)},         {"font", font.substr(0, 600000)},
      {"exe-large", exe.substr(0, 1000000)}, {"exe-small", exe.substr(65536, 18000)},
      {"random", RandomBytes(200000, 9)}, {"runs", Runs(400000)}};
  std::string mixed;
  for (const auto& [name, data] : kinds) mixed += data.substr(0, 100000);
  kinds.emplace_back("mixed", mixed);
  TempDir dir;
  std::string manifest;
  for (const auto& [name, data] : kinds) {
    for (unsigned level = 0; level <= kFlateMaxLevel + 1; ++level) {
      const std::string z = DeflateZlib(data, level);
      const InflateResult r = InflateZlib(z);
      ASSERT_TRUE(r.ok()) << name << " " << level << ": " << InflateErrorText(r.error);
      ASSERT_EQ(r.data, data) << name << " " << level;
      EXPECT_EQ(r.checksum, Checksum::Verified);
      EXPECT_LE(z.size(), data.size() + 5 * (data.size() / 65535 + 1) + 7) << name << " " << level;
      const std::string file = name + "-" + std::to_string(level);
      WriteAll(dir.path() / (file + ".z"), z);
      WriteAll(dir.path() / (file + ".in"), data);
      manifest += file + "\n";
    }
  }
  CheckWithZlib(dir.path(), manifest);
}

TEST(Deflate, AFileOfChangingPartsIsSplitIntoBlocksOfEveryType) {
  // Text and a font take dynamic blocks, random bytes stored ones; the parts change their
  // statistics, so they are blocks of their own.
  const std::string font = ReadAll(kFont).substr(0, 300000);
  const std::string parts = WordText(300000) + RandomBytes(100000, 4) + font + RandomBytes(70000, 5) + WordText(200000, 8);
  // Exactly two chunks of literals that a short final piece follows: a stored block, then a
  // final fixed one.
  const std::string tail = UniqueTriples(8192) + "abcabcabcabcabcabcabcabcabcabc";
  TempDir dir;
  std::string manifest;
  struct Case {
    const char* name;
    const std::string& input;
    std::uint32_t stored, fixed, dynamic;  // at least
  };
  for (const Case& c : {Case{"parts", parts, 2, 0, 3}, Case{"tail", tail, 1, 1, 0}}) {
    for (const unsigned level : {0u, 2u, 5u}) {
      const std::string z = DeflateZlib(c.input, level);
      const InflateResult r = InflateZlib(z);
      ASSERT_TRUE(r.ok()) << c.name << " " << level << ": " << InflateErrorText(r.error);
      ASSERT_EQ(r.data, c.input) << c.name << " " << level;
      EXPECT_GE(r.blocks[0], c.stored) << c.name << " " << level;
      EXPECT_GE(r.blocks[1], c.fixed) << c.name << " " << level;
      EXPECT_GE(r.blocks[2], c.dynamic) << c.name << " " << level;
      const std::string file = std::string(c.name) + "-" + std::to_string(level);
      WriteAll(dir.path() / (file + ".z"), z);
      WriteAll(dir.path() / (file + ".in"), c.input);
      manifest += file + "\n";
    }
  }
  CheckWithZlib(dir.path(), manifest);
}

TEST(Deflate, MemoryStaysBoundedWhateverTheInputSize) {
  // 64 MB in, encoded in place: beside the input's own area the encoder keeps a few MB whatever
  // the input size. Input that does not compress gives a stream longer than its area, so that
  // area is replaced once by one of the stream's size. Inflate told the decoded size needs
  // that much and little more.
  constexpr std::size_t kSize = std::size_t{64} << 20;
  constexpr std::size_t kFewMegabytes = std::size_t{2} << 20;
  for (const int kind : {0, 1, 2}) {
    const std::string input = kind == 0 ? Runs(kSize) : kind == 1 ? WordText(kSize) : RandomBytes(kSize, 11);
    std::string z = input;
    z.shrink_to_fit();
    const std::size_t before = heap_count::liveBytes;
    heap_count::peakBytes = before;
    EncodeFlate(z, 0);
    const std::size_t deflatePeak = heap_count::peakBytes - before;
    EXPECT_LE(deflatePeak, (kind == 2 ? z.size() : 0) + kFewMegabytes) << kind << ": output " << z.size();
    if (kind == 1) {
      // The copying form keeps the same working set beside a string of its own, sized from the
      // ratio so far, which grows by doubling (its old and new areas live together for a moment).
      heap_count::peakBytes = heap_count::liveBytes;
      const std::size_t start = heap_count::liveBytes;
      const std::string copied = DeflateZlib(input, 0);
      EXPECT_LE(heap_count::peakBytes - start, copied.capacity() * 3 / 2 + (std::size_t{4} << 20));
      EXPECT_EQ(copied, z);
    }
    InflateOptions options;
    options.expectedSize = input.size();
    const std::size_t between = heap_count::liveBytes;
    heap_count::peakBytes = between;
    const InflateResult r = InflateZlib(z, options);
    EXPECT_LE(heap_count::peakBytes - between, input.size() + (std::size_t{1} << 20)) << kind;
    ASSERT_TRUE(r.ok()) << InflateErrorText(r.error);
    EXPECT_TRUE(r.data == input) << kind;
  }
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

TEST(Deflate, InPlaceStreamIsTheSameAsTheCopiedOne) {
  // Written over its own input, the stream must come out byte for byte as when the input stays
  // apart: tiny inputs, incompressible ones in stored runs of one, two and more full blocks,
  // stored runs that compressed blocks follow with matches reaching back to the run's end, and
  // compressible ones. Each input goes in once in an area of its exact size and once in a
  // larger one (so once with the one reallocation, once without).
  // Letters of one half of the alphabet or the other: blocks of a few thousand bytes each.
  auto letters = [](std::size_t n, char first, std::uint32_t seed) {
    std::string s = RandomBytes(n, seed);
    for (char& c : s) c = static_cast<char>(first + (static_cast<unsigned char>(c) & 15));
    return s;
  };
  const std::string noise = RandomBytes(200000, 21);
  // Right behind a stored run, two short blocks, then matches reaching back into the run.
  const std::string echo = noise + letters(5000, 'a', 22) + letters(5000, 'P', 23) +
                           noise.substr(noise.size() - 15000, 12000) + WordText(20000);
  // The same two blocks, then bytes of the run again from about 32,000 back: the matches reach
  // the oldest bytes of the window, which the stream must not have been written over yet.
  const std::string farEcho = noise + letters(5000, 'a', 22) + letters(5000, 'P', 23) +
                              noise.substr(noise.size() - 22000, 12000) + WordText(20000);
  const std::string font = ReadAll(kFont).substr(0, 200000);
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"empty", ""},
      {"one", "x"},
      {"three", "abc"},
      {"short text", WordText(300)},
      {"short noise", RandomBytes(100, 23)},
      {"one full block", RandomBytes(65535, 24)},
      {"a block and a byte", RandomBytes(65536, 25)},
      {"two full blocks", RandomBytes(2 * 65535, 26)},
      {"noise", RandomBytes(400000, 27)},
      {"echo", echo},
      {"far echo", farEcho},
      {"tail", UniqueTriples(8192) + "abcabcabcabcabcabcabcabcabcabc"},
      {"parts", WordText(100000) + RandomBytes(200000, 4) + font + RandomBytes(70000, 5) + WordText(60000, 8)},
      {"runs", Runs(300000)},
  };
  for (const auto& [name, input] : inputs) {
    for (const unsigned level : {0u, 2u, 5u}) {
      const std::string copied = DeflateZlib(input, level);
      for (const bool roomy : {false, true}) {
        std::string data;
        data.reserve(roomy ? 2 * input.size() + 64 : input.size());
        data = input;
        EncodeFlate(data, level);
        EXPECT_TRUE(data == copied) << name << " " << level << " " << roomy << ": " << data.size() << " against "
                                    << copied.size();
      }
    }
    const InflateResult r = InflateZlib(DeflateZlib(input, 2));
    ASSERT_TRUE(r.ok()) << name << ": " << InflateErrorText(r.error);
    EXPECT_TRUE(r.data == input) << name;
  }
}

}  // namespace
}  // namespace pdf::codecs
