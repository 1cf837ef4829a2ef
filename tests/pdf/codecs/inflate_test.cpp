// Inflate against zlib (python3's zlib module as the reference) on streams zlib made at every
// level and strategy, and on damaged data, plus hand-built streams for each kind of fault.
#include <gtest/gtest.h>

#include <vector>

#include "oracle.h"
#include "pdf/codecs/inflate.h"

namespace pdf::codecs {
namespace {
using namespace test;

// Bit writer for hand-made deflate data: fields least significant bit first, Huffman codes
// most significant bit first.
struct BitWriter {
  std::string out;
  std::uint32_t acc = 0;
  int n = 0;
  void Put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(std::uint32_t code, int len) {
    for (int i = len - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Bit(unsigned b) {
    acc |= b << n;
    if (++n == 8) Flush();
  }
  void Flush() {
    if (n) out.push_back(static_cast<char>(acc));
    acc = 0;
    n = 0;
  }
  std::string Bytes() {
    Flush();
    return out;
  }
  // Fixed-code symbols.
  void Lit(unsigned sym) {
    if (sym < 144) Code(0x30 + sym, 8);
    else if (sym < 256) Code(0x190 + sym - 144, 9);
    else if (sym < 280) Code(sym - 256, 7);
    else Code(0xC0 + sym - 280, 8);
  }
  void Dist(unsigned sym) { Code(sym, 5); }
};

// Canonical codes of given lengths.
std::vector<std::uint32_t> Canonical(const std::vector<int>& lengths) {
  int count[17] = {};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  std::uint32_t next[17] = {};
  std::uint32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Writes a dynamic block header whose lengths are sent one symbol each (no repeat codes)
// through the code-length code of ClHeader.
struct ClCode {
  std::vector<int> lengths;
  std::vector<std::uint32_t> codes;
  void Send(BitWriter& w, int sym) const { w.Code(codes[sym], lengths[sym]); }
};

// The first fields of a dynamic block as they stand in the stream: the last-block bit, the
// block type, then HLIT (codes - 257), HDIST (codes - 1) and HCLEN (code-length codes - 4).
void DynamicFields(BitWriter& w, bool last, unsigned hlitField, unsigned hdistField, unsigned hclenField) {
  w.Put(last, 1);
  w.Put(2, 2);
  w.Put(hlitField, 5);
  w.Put(hdistField, 5);
  w.Put(hclenField, 4);
}

// Block header and a complete code-length code: lengths 0..14 get 4 bits, 15..18 get 6.
ClCode ClHeader(BitWriter& w, bool last, unsigned hlit, unsigned hdist) {
  DynamicFields(w, last, hlit - 257, hdist - 1, 19 - 4);
  ClCode cl{std::vector<int>(19, 4), {}};
  cl.lengths[15] = cl.lengths[16] = cl.lengths[17] = cl.lengths[18] = 6;
  for (int i = 0; i < 19; ++i) w.Put(static_cast<std::uint32_t>(cl.lengths[kOrder[i]]), 3);
  cl.codes = Canonical(cl.lengths);
  return cl;
}

void DynamicHeader(BitWriter& w, bool last, const std::vector<int>& lit, const std::vector<int>& dist) {
  const ClCode cl = ClHeader(w, last, static_cast<unsigned>(lit.size()), static_cast<unsigned>(dist.size()));
  for (int l : lit) cl.Send(w, l);
  for (int l : dist) cl.Send(w, l);
}

std::vector<int> Lengths(std::size_t n, std::initializer_list<std::pair<int, int>> set) {
  std::vector<int> v(n, 0);
  for (auto [sym, len] : set) v[sym] = len;
  return v;
}

InflateError ErrorOf(const std::string& raw, const InflateOptions& o = {}) { return Inflate(raw, o).error; }

// zlib's own streams of text, random bytes, runs and mixed data, every level 0..9, strategies
// filtered, fixed, Huffman-only and RLE, full flushes with empty stored blocks, a small window,
// and bit-flipped copies where zlib's verdict is the expected one.
TEST(Inflate, AgreesWithZlib) {
  TempDir dir;
  std::string log;
  ASSERT_EQ(RunTool("python3 " + OracleScript() + " inflate-cases " + Quoted(dir.path()), &log), 0) << log;
  std::istringstream manifest(ReadAll(dir.path() / "manifest.txt"));
  std::string line;
  int cases = 0, damaged = 0;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string name, form, verdict;
    std::size_t used = 0;
    fields >> name >> form >> verdict >> used;
    const std::string z = ReadAll(dir.path() / (name + ".z"));
    const InflateResult r = form == "zlib" ? InflateZlib(z) : Inflate(z);
    ++cases;
    if (verdict == "ok") {
      ASSERT_TRUE(r.ok()) << name << ": " << InflateErrorText(r.error);
      ASSERT_EQ(r.data, ReadAll(dir.path() / (name + ".out"))) << name;
      ASSERT_EQ(r.consumed, used) << name;
      if (form == "zlib") {
        EXPECT_EQ(r.checksum, Checksum::Verified) << name;
      }
    } else {
      ++damaged;
      EXPECT_FALSE(r.ok()) << name << " decoded to " << r.data.size() << " bytes";
    }
  }
  EXPECT_GT(cases, 500);
  EXPECT_GT(damaged, 100);
}

// Every cut of a stream before its last byte is reported; the zlib form without its trailer
// (or with a wrong one) still decodes, and says so.
TEST(Inflate, CutStreamsAreTruncatedAndTheTrailerIsOnlyReported) {
  TempDir dir;
  std::string log;
  ASSERT_EQ(RunTool("python3 " + OracleScript() + " inflate-cases " + Quoted(dir.path()), &log), 0) << log;
  for (const char* name : {"text-l6-default", "runs-l1-fixed", "text-l0-default", "mixed-flush", "one-l9-default"}) {
    const std::string z = ReadAll(dir.path() / (std::string(name) + ".z"));
    const std::string expected = ReadAll(dir.path() / (std::string(name) + ".out"));
    const std::string raw = z.substr(2, z.size() - 6);
    ASSERT_TRUE(Inflate(raw).ok()) << name;
    const std::size_t step = raw.size() > 4000 ? 7 : 1;
    for (std::size_t n = 0; n < raw.size(); n += (n + step < raw.size() ? step : 1)) {
      const InflateResult r = Inflate(std::string_view(raw).substr(0, n));
      ASSERT_EQ(r.error, InflateError::Truncated) << name << " cut at " << n;
      ASSERT_EQ(r.data, expected.substr(0, r.data.size())) << name << " cut at " << n;
    }
    for (std::size_t keep : {0, 1, 2, 3}) {
      const InflateResult r = InflateZlib(std::string_view(z).substr(0, z.size() - 4 + keep));
      ASSERT_TRUE(r.ok()) << name;
      EXPECT_EQ(r.checksum, Checksum::Missing);
      EXPECT_EQ(r.data, expected);
    }
    std::string wrong = z;
    wrong.back() ^= 1;
    const InflateResult r = InflateZlib(wrong + "trailing");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.checksum, Checksum::Mismatch);
    EXPECT_EQ(r.consumed, z.size());
  }
}

TEST(Inflate, SmallWellFormedStreams) {
  // A final stored block of length 0; a final fixed block with the end code only.
  EXPECT_TRUE(Inflate(std::string("\x01\x00\x00\xFF\xFF", 5)).ok());
  EXPECT_EQ(Inflate(std::string("\x01\x00\x00\xFF\xFF", 5)).data, "");
  BitWriter w;
  w.Put(1, 1), w.Put(1, 2), w.Lit(256);
  const InflateResult r = Inflate(w.Bytes() + "after");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.data, "");
  EXPECT_EQ(r.consumed, 2u);
  // One literal, then distance 1 with length 258: 259 equal bytes.
  BitWriter m;
  m.Put(1, 1), m.Put(1, 2), m.Lit('x'), m.Lit(285), m.Dist(0), m.Lit(256);
  EXPECT_EQ(Inflate(m.Bytes()).data, std::string(259, 'x'));
  // A dynamic block with a single one-bit literal/length code (the end) and no distance code.
  BitWriter d;
  DynamicHeader(d, true, Lengths(257, {{256, 1}}), Lengths(1, {}));
  d.Code(0, 1);
  EXPECT_TRUE(Inflate(d.Bytes()).ok());
  // ... and one with a single one-bit distance code that is used.
  BitWriter e;
  DynamicHeader(e, true, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}}));
  e.Code(0, 1), e.Code(3, 2), e.Code(0, 1), e.Code(2, 2);
  const InflateResult single = Inflate(e.Bytes());
  EXPECT_TRUE(single.ok()) << InflateErrorText(single.error);
  EXPECT_EQ(single.data, "aaaa");
}

// Codes as long as the format allows, under one root prefix or under several with the lengths
// between the root and the longest unused, for literals, lengths and distances: each symbol
// decodes to what a plain model of the stream gives.
TEST(Inflate, LongCodesUnderOneOrSeveralPrefixes) {
  struct Case {
    const char* what;
    std::vector<int> lit, dist;
  };
  std::vector<Case> cases;
  {
    Case chain{"one code of each length 1 to 15", Lengths(257, {{14, 15}, {256, 15}}), Lengths(1, {{0, 1}})};
    for (int s = 0; s < 14; ++s) chain.lit[s] = s + 1;
    cases.push_back(chain);
  }
  {
    Case spread{"8-bit literals, then 12 and 13 bits under four prefixes", std::vector<int>(272, 12), Lengths(16, {})};
    for (int s = 0; s < 255; ++s) spread.lit[s] = 8;
    spread.lit[270] = spread.lit[271] = 13;
    for (int s = 0; s < 14; ++s) spread.dist[s] = s + 1;
    spread.dist[14] = spread.dist[15] = 15;
    cases.push_back(spread);
  }
  for (const Case& c : cases) {
    BitWriter w;
    DynamicHeader(w, true, c.lit, c.dist);
    const std::vector<std::uint32_t> litCodes = Canonical(c.lit), distCodes = Canonical(c.dist);
    std::string expected;
    for (int s = 0; s < 256; ++s) {
      if (!c.lit[s]) continue;
      w.Code(litCodes[s], c.lit[s]);
      expected.push_back(static_cast<char>(s));
    }
    // Every length symbol with its extra bits all set, each with the next distance symbol
    // that reaches no further back than the output.
    constexpr int kLengthBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27};
    constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    constexpr int kDistBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193};
    constexpr int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    int d = 0;
    for (int s = 257; s < static_cast<int>(c.lit.size()); ++s) {
      if (!c.lit[s]) continue;
      const int length = kLengthBase[s - 257] + (1 << kLengthExtra[s - 257]) - 1;
      while (kDistBase[d] + (1 << kDistExtra[d]) - 1 > static_cast<int>(expected.size()) || !c.dist[d])
        d = (d + 1) % static_cast<int>(c.dist.size());
      const int distance = kDistBase[d] + (1 << kDistExtra[d]) - 1;
      w.Code(litCodes[s], c.lit[s]);
      w.Put((1u << kLengthExtra[s - 257]) - 1, kLengthExtra[s - 257]);
      w.Code(distCodes[d], c.dist[d]);
      w.Put((1u << kDistExtra[d]) - 1, kDistExtra[d]);
      for (int i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
      d = (d + 1) % static_cast<int>(c.dist.size());
    }
    w.Code(litCodes[256], c.lit[256]);
    const InflateResult r = Inflate(w.Bytes());
    ASSERT_TRUE(r.ok()) << c.what << ": " << InflateErrorText(r.error);
    EXPECT_EQ(r.data, expected) << c.what;
  }
}

struct Damage {
  const char* what;
  std::string (*make)();
  InflateError error;
};

std::string Fixed(std::initializer_list<unsigned> lits, std::initializer_list<unsigned> tail = {}) {
  BitWriter w;
  w.Put(1, 1), w.Put(1, 2);
  for (unsigned s : lits) w.Lit(s);
  for (unsigned s : tail) w.Dist(s);
  w.Lit(256);
  return w.Bytes();
}

const Damage kDamages[] = {
    {"reserved block type", [] { return std::string("\x07\x00", 2); }, InflateError::ReservedBlockType},
    {"reserved type after a good block",
     [] {
       BitWriter w;
       w.Put(0, 1), w.Put(1, 2), w.Lit('a'), w.Lit(256), w.Put(1, 1), w.Put(3, 2);
       return w.Bytes() + std::string(4, '\0');
     },
     InflateError::ReservedBlockType},
    {"stored length check", [] { return std::string("\x01\x05\x00\x00\x00hello", 10); },
     InflateError::StoredLengthMismatch},
    {"stored block longer than the data", [] { return std::string("\x01\x05\x00\xFA\xFFhel", 8); },
     InflateError::Truncated},
    {"empty input", [] { return std::string(); }, InflateError::Truncated},
    {"no final block", [] { return std::string("\x00\x00\x00\xFF\xFF", 5); }, InflateError::Truncated},
    {"distance past the start", [] { return Fixed({'a', 258}, {1}); }, InflateError::DistanceTooFar},
    {"distance on empty output", [] { return Fixed({258}, {0}); }, InflateError::DistanceTooFar},
    {"length symbol 286", [] { return Fixed({'a', 286}, {0}); }, InflateError::InvalidCode},
    {"length symbol 287", [] { return Fixed({'a', 287}, {0}); }, InflateError::InvalidCode},
    {"distance code 30", [] { return Fixed({'a', 257}, {30}); }, InflateError::InvalidCode},
    {"distance code 31", [] { return Fixed({'a', 257}, {31}); }, InflateError::InvalidCode},
    {"over-subscribed literal code",
     [] {
       BitWriter w;
       DynamicHeader(w, true, Lengths(257, {{0, 1}, {1, 1}, {256, 1}}), Lengths(1, {{0, 1}}));
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
    {"incomplete literal code",
     [] {
       BitWriter w;
       DynamicHeader(w, true, Lengths(257, {{0, 2}, {256, 2}}), Lengths(1, {{0, 1}}));
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
    {"incomplete distance code",
     [] {
       BitWriter w;
       DynamicHeader(w, true, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(3, {{0, 2}, {1, 2}}));
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
    {"over-subscribed distance code",
     [] {
       BitWriter w;
       DynamicHeader(w, true, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}),
                     Lengths(3, {{0, 1}, {1, 1}, {2, 1}}));
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
    {"no end-of-block code",
     [] {
       BitWriter w;
       DynamicHeader(w, true, Lengths(257, {{0, 1}, {1, 1}}), Lengths(1, {{0, 1}}));
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
    {"repeat with no length before it",
     [] {
       BitWriter w;
       ClHeader(w, true, 257, 1).Send(w, 16);
       return w.Bytes() + std::string(64, '\0');
     },
     InflateError::BadCodeLengths},
    {"over-subscribed code-length code",
     [] {
       BitWriter w;
       DynamicFields(w, true, 0, 0, 0);
       w.Put(1, 3), w.Put(1, 3), w.Put(1, 3), w.Put(1, 3);  // four codes of one bit
       return w.Bytes() + std::string(64, '\0');
     },
     InflateError::BadCodeLengths},
    {"incomplete code-length code",
     [] {
       BitWriter w;
       DynamicFields(w, true, 0, 0, 0);
       w.Put(1, 3), w.Put(0, 3), w.Put(0, 3), w.Put(0, 3);  // one code of one bit
       return w.Bytes() + std::string(64, '\0');
     },
     InflateError::BadCodeLengths},
    {"too many literal/length codes",
     [] {
       BitWriter w;
       DynamicFields(w, true, 30, 0, 0);
       return w.Bytes() + std::string(64, '\0');
     },
     InflateError::BadCodeLengths},
    {"too many distance codes",
     [] {
       BitWriter w;
       DynamicFields(w, true, 0, 30, 0);
       return w.Bytes() + std::string(64, '\0');
     },
     InflateError::BadCodeLengths},
    {"a bad block after a good one decodes nothing with the old tables",
     [] {
       BitWriter w;
       DynamicHeader(w, false, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), Lengths(1, {{0, 1}}));
       w.Code(0, 1), w.Code(2, 2);
       DynamicHeader(w, true, Lengths(258, {{'a', 1}, {256, 1}, {257, 1}}), Lengths(1, {{0, 1}}));
       w.Code(0, 1), w.Code(0, 1);
       return w.Bytes() + std::string(8, '\0');
     },
     InflateError::BadCodeLengths},
};

TEST(Inflate, DamagedDataIsReported) {
  for (const Damage& d : kDamages) {
    const std::string bytes = d.make();
    const InflateResult r = Inflate(bytes);
    EXPECT_EQ(r.error, d.error) << d.what << ": " << InflateErrorText(r.error);
    EXPECT_FALSE(InflateErrorText(r.error).empty()) << d.what;
    if (std::string_view(d.what).starts_with("a bad block")) {
      EXPECT_EQ(r.data, "a");
    }
  }
}

TEST(Inflate, RepeatPastTheLastLengthIsRefused) {
  // 257 literal/length and 1 distance lengths: 250 zeros in two runs, then a run of 11
  // zeros where only 8 lengths remain.
  BitWriter w;
  const ClCode cl = ClHeader(w, true, 257, 1);
  cl.Send(w, 18), w.Put(127, 7);  // 138 zeros
  cl.Send(w, 18), w.Put(101, 7);  // 112 zeros: 250
  cl.Send(w, 18), w.Put(0, 7);    // 11 more: past 258
  EXPECT_EQ(ErrorOf(w.Bytes() + std::string(16, '\0')), InflateError::BadCodeLengths);
}

TEST(Inflate, OutputBound) {
  // 259 bytes from three symbols; a bound below that is refused, one at it accepted.
  BitWriter m;
  m.Put(1, 1), m.Put(1, 2), m.Lit('x'), m.Lit(285), m.Dist(0), m.Lit(256);
  const std::string bytes = m.Bytes();
  InflateOptions o;
  o.maxOutput = 258;
  const InflateResult r = Inflate(bytes, o);
  EXPECT_EQ(r.error, InflateError::OutputLimit);
  EXPECT_LE(r.data.size(), 258u);
  o.maxOutput = 259;
  EXPECT_TRUE(Inflate(bytes, o).ok());
  o.maxOutput = 0;
  EXPECT_EQ(ErrorOf(std::string("\x01\x01\x00\xFE\xFFq", 6), o), InflateError::OutputLimit);
  // A stream of 65,535 * 80 bytes grows its output by doubling from a small start and comes back whole.
  std::string stored;
  const std::string block(65535, 'k');
  for (int i = 0; i < 80; ++i) stored += std::string("\x00\xFF\xFF\x00\x00", 5) + block;
  stored += std::string("\x01\x00\x00\xFF\xFF", 5);
  InflateOptions big;
  big.expectedSize = 1000;
  const InflateResult all = Inflate(stored, big);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.data.size(), 65535u * 80);
  // The decoded size, where the caller knows it, sizes the output at once; a wrong hint
  // changes nothing but the growth, and a huge one reserves no more than the input can give.
  for (const std::size_t hint : {std::size_t{0}, std::size_t{1}, std::size_t{65535} * 80, std::size_t{65535} * 81,
                                 std::size_t{1} << 40}) {
    InflateOptions hinted;
    hinted.expectedSize = hint;
    const InflateResult h = Inflate(stored, hinted);
    ASSERT_TRUE(h.ok()) << hint;
    EXPECT_TRUE(h.data == all.data) << hint;
    if (hint == std::size_t{65535} * 80) {
      EXPECT_LE(h.data.capacity(), hint + 64);
    }
    EXPECT_LE(h.data.capacity(), stored.size() * 1032 + 1024) << hint;
  }
}

// Long matches near the caller's bound, with and without a size hint: the output stops at
// the bound, and a bound of exactly the decoded size is met.
TEST(Inflate, MatchesStopAtTheBound) {
  BitWriter w;
  w.Put(1, 1), w.Put(1, 2), w.Lit('x');
  for (int i = 0; i < 1000; ++i) w.Lit(285), w.Dist(0);
  w.Lit(256);
  const std::string bytes = w.Bytes();
  const std::size_t size = 1 + 258 * 1000;
  for (const std::size_t hint : {std::size_t{0}, std::size_t{100}, size, std::size_t{1} << 20}) {
    for (const std::size_t bound : {std::size_t{70000}, size - 1, size}) {
      InflateOptions o;
      o.expectedSize = hint;
      o.maxOutput = bound;
      const InflateResult r = Inflate(bytes, o);
      EXPECT_EQ(r.error, bound < size ? InflateError::OutputLimit : InflateError::None) << hint << " " << bound;
      EXPECT_LE(r.data.size(), bound);
      EXPECT_EQ(r.data, std::string(r.data.size(), 'x'));
    }
  }
}

TEST(Inflate, WideWindowExtras) {
  // Symbol 285 followed by 16 bits v means length v + 3; distance codes 30 and 31 reach 32769
  // and beyond. Without the option the same bits are refused or mean length 258.
  BitWriter w;
  w.Put(1, 1), w.Put(1, 2), w.Lit('y'), w.Lit(285), w.Put(997, 16), w.Dist(0), w.Lit(256);
  InflateOptions wide;
  wide.wideWindow = true;
  EXPECT_EQ(Inflate(w.Bytes(), wide).data, std::string(1001, 'y'));

  std::string far;  // 40,000 stored bytes, then a match 32,769 back
  BitWriter tail;
  tail.Put(1, 1), tail.Put(1, 2), tail.Lit(257), tail.Dist(30), tail.Put(0, 14), tail.Lit(256);
  const std::string body = RandomBytes(40000);
  far = std::string("\x00\x40\x9C\xBF\x63", 5) + body + tail.Bytes();
  const InflateResult r = Inflate(far, wide);
  ASSERT_TRUE(r.ok()) << InflateErrorText(r.error);
  EXPECT_EQ(r.data.substr(40000), body.substr(40000 - 32769, 3));
  EXPECT_EQ(ErrorOf(far), InflateError::InvalidCode);

  // A match far longer than 258 bytes with input and output room to spare before and after it,
  // so that it is decoded where no bound is tested per symbol: its own length must be.
  BitWriter longMatch;
  longMatch.Put(1, 1), longMatch.Put(1, 2), longMatch.Lit('y'), longMatch.Lit(285), longMatch.Put(64997, 16),
      longMatch.Dist(0);
  std::string after;
  for (int i = 0; i < 60; ++i) after.push_back(static_cast<char>('a' + i % 26));
  for (const char c : after) longMatch.Lit(static_cast<unsigned char>(c));
  longMatch.Lit(256);
  InflateOptions hinted = wide;
  hinted.expectedSize = 1000;
  const InflateResult m = Inflate(longMatch.Bytes(), hinted);
  ASSERT_TRUE(m.ok()) << InflateErrorText(m.error);
  EXPECT_TRUE(m.data == std::string(65001, 'y') + after);
}

TEST(InflateZlib, HeaderIsChecked) {
  const std::string body("\x03\x00", 2);  // empty final fixed block
  const InflateResult r = InflateZlib(std::string("\x78\x9C", 2) + body + std::string("\0\0\0\x01", 4));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.checksum, Checksum::Verified);
  EXPECT_TRUE(InflateZlib(std::string("\x78\x5E", 2) + body).ok());
  for (const char* header : {"\x78\x9D", "\x79\x9C", "\x88\x98", "\x78\xBB"})  // check bits, method, window, dictionary
    EXPECT_EQ(InflateZlib(std::string(header, 2) + body).error, InflateError::BadHeader) << header;
  EXPECT_EQ(InflateZlib("x").error, InflateError::Truncated);
}

TEST(Adler32, KnownValues) {
  EXPECT_EQ(Adler32(""), 1u);
  EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
  const std::string big(100000, '\xFF');
  EXPECT_EQ(Adler32(big), Adler32(big.substr(50000), Adler32(big.substr(0, 50000))));
}

}  // namespace
}  // namespace pdf::codecs
