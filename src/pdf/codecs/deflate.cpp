#include "pdf/codecs/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "pdf/codecs/inflate.h"

namespace pdf::codecs {
namespace {

// Search limits per level: the first search stops at a match of `firstSearch` bytes, a second
// one from where it stopped at `continueSearch`; a match shorter than `lazy` is tried against
// one starting a byte later; at most `maxChain` earlier positions of a prefix are looked at.
struct LevelRow {
  unsigned firstSearch, continueSearch, lazy, maxChain;
};
constexpr LevelRow kLevels[kFlateMaxLevel + 1] = {
    {4, 4, 16, 16}, {8, 16, 32, 32}, {8, 16, 128, 128}, {8, 32, 128, 256}, {32, 128, 258, 1024}, {32, 258, 258, 4096}};

constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMaxDistance = 32767;
constexpr unsigned kWindow = 32768;  // a power of two above kMaxDistance
constexpr unsigned kFarShortMatch = 4096;  // a 3-byte match further back costs more than its literals
constexpr std::size_t kStoredMax = 65535;
constexpr std::size_t kLargestIndexed = 0x7FFFFFFF;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Symbol of a match length (3..258), 0-based from 257.
unsigned LengthSymbol(unsigned length) {
  const unsigned x = length - 3;
  if (length == 258) return 28;
  if (x < 8) return x;
  const unsigned nb = static_cast<unsigned>(std::bit_width(x)) - 1;
  return 4 * (nb - 1) + ((x >> (nb - 2)) & 3);
}

unsigned DistanceSymbol(unsigned distance) {
  const unsigned x = distance - 1;
  if (x < 4) return x;
  const unsigned nb = static_cast<unsigned>(std::bit_width(x)) - 1;
  return 2 * nb + ((x >> (nb - 1)) & 1);
}

struct SymbolTables {
  std::array<std::uint8_t, 259> lengthSymbol{};
  std::array<std::uint8_t, kWindow> distanceSymbol{};
  SymbolTables() {
    for (unsigned l = 3; l <= 258; ++l) lengthSymbol[l] = static_cast<std::uint8_t>(LengthSymbol(l));
    for (unsigned d = 1; d < kWindow; ++d) distanceSymbol[d] = static_cast<std::uint8_t>(DistanceSymbol(d));
  }
};

const SymbolTables& Symbols() {
  static const SymbolTables tables;
  return tables;
}

// Code lengths of a Huffman code for the frequencies, no longer than `limit`. A single used
// symbol gets a partner (the lowest unused symbol), so every code has two codes at least.
// Returns false when no symbol is used.
bool HuffmanLengths(const std::uint32_t* freq, unsigned count, unsigned limit, std::uint8_t* lengths) {
  std::fill(lengths, lengths + count, std::uint8_t{0});
  std::vector<std::uint32_t> f(freq, freq + count);
  std::vector<unsigned> used;
  for (unsigned s = 0; s < count; ++s)
    if (f[s]) used.push_back(s);
  if (used.empty()) return false;
  if (used.size() == 1) {
    const unsigned partner = used[0] == 0 ? 1 : 0;
    f[partner] = 1;
    used.insert(partner < used[0] ? used.begin() : used.end(), partner);
  }
  std::stable_sort(used.begin(), used.end(), [&](unsigned a, unsigned b) { return f[a] < f[b]; });

  // Two-queue construction: leaves in frequency order, inner nodes in the order they are made.
  const std::size_t leaves = used.size();
  std::vector<std::uint64_t> weight(2 * leaves);
  std::vector<std::uint32_t> parent(2 * leaves, 0);
  for (std::size_t i = 0; i < leaves; ++i) weight[i] = f[used[i]];
  std::size_t nextLeaf = 0, nextInner = leaves, made = leaves;
  auto takeSmallest = [&]() {
    if (nextLeaf < leaves && (nextInner >= made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
    return nextInner++;
  };
  while (made < 2 * leaves - 1) {
    const std::size_t a = takeSmallest();
    const std::size_t b = takeSmallest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = static_cast<std::uint32_t>(made);
    ++made;
  }
  const std::size_t root = made - 1;
  std::vector<unsigned> depth(made, 0);
  for (std::size_t i = root; i-- > 0;) depth[i] = depth[parent[i]] + 1;

  std::vector<unsigned> perLength(leaves + 2, 0);
  unsigned longest = 0;
  for (std::size_t i = 0; i < leaves; ++i) {
    ++perLength[depth[i]];
    longest = std::max(longest, depth[i]);
  }
  if (longest <= limit) {
    for (std::size_t i = 0; i < leaves; ++i) lengths[used[i]] = static_cast<std::uint8_t>(depth[i]);
    return true;
  }
  // Too deep: move pairs of the deepest codes up (the adjustment of ITU-T T.81 Annex K.3),
  // then hand the new lengths out again, shortest to the symbols that had the shortest.
  for (unsigned i = longest; i > limit; --i) {
    while (perLength[i] > 0) {
      unsigned j = i - 2;
      while (perLength[j] == 0) --j;
      perLength[i] -= 2;
      perLength[i - 1] += 1;
      perLength[j + 1] += 2;
      perLength[j] -= 1;
    }
  }
  std::vector<std::size_t> order(leaves);
  for (std::size_t i = 0; i < leaves; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return depth[a] != depth[b] ? depth[a] < depth[b] : used[a] < used[b];
  });
  std::size_t k = 0;
  for (unsigned len = 1; len <= limit; ++len)
    for (unsigned c = 0; c < perLength[len]; ++c) lengths[used[order[k++]]] = static_cast<std::uint8_t>(len);
  return true;
}

// Canonical codes, bit-reversed so that they can be written least significant bit first.
void HuffmanCodes(const std::uint8_t* lengths, unsigned count, std::uint16_t* codes) {
  unsigned perLength[16] = {};
  for (unsigned s = 0; s < count; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;
  unsigned next[16] = {};
  unsigned code = 0;
  for (unsigned len = 1; len < 16; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
  }
  for (unsigned s = 0; s < count; ++s) {
    const unsigned len = lengths[s];
    if (!len) {
      codes[s] = 0;
      continue;
    }
    unsigned c = next[len]++, r = 0;
    for (unsigned i = 0; i < len; ++i, c >>= 1) r = (r << 1) | (c & 1);
    codes[s] = static_cast<std::uint16_t>(r);
  }
}

// One code-length symbol of a dynamic header with its repeat bits.
struct TreeSymbol {
  std::uint8_t symbol, extraBits, extra;
};

// The run-length coding of a code-length sequence with the repeat codes 16, 17 and 18.
void ScanTree(const std::uint8_t* lengths, unsigned count, std::vector<TreeSymbol>& out) {
  int prev = -1;
  int next = lengths[0];
  unsigned run = 0, maxRun = next ? 7 : 138, minRun = next ? 4 : 3;
  for (unsigned i = 0; i < count; ++i) {
    const int cur = next;
    next = i + 1 < count ? lengths[i + 1] : -1;
    if (++run < maxRun && cur == next) continue;
    if (run < minRun) {
      for (unsigned k = 0; k < run; ++k) out.push_back({static_cast<std::uint8_t>(cur), 0, 0});
    } else if (cur != 0) {
      if (cur != prev) {
        out.push_back({static_cast<std::uint8_t>(cur), 0, 0});
        --run;
      }
      out.push_back({16, 2, static_cast<std::uint8_t>(run - 3)});
    } else if (run <= 10) {
      out.push_back({17, 3, static_cast<std::uint8_t>(run - 3)});
    } else {
      out.push_back({18, 7, static_cast<std::uint8_t>(run - 11)});
    }
    run = 0;
    prev = cur;
    if (next == 0) maxRun = 138, minRun = 3;
    else if (cur == next) maxRun = 6, minRun = 3;
    else maxRun = 7, minRun = 4;
  }
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  inline void PutBits(std::uint32_t value, unsigned count) {
    acc_ |= std::uint64_t{value} << n_;
    n_ += count;
    if (n_ >= 32) {
      char b[4] = {static_cast<char>(acc_), static_cast<char>(acc_ >> 8), static_cast<char>(acc_ >> 16),
                   static_cast<char>(acc_ >> 24)};
      out_.append(b, 4);
      acc_ >>= 32;
      n_ -= 32;
    }
  }
  // Pads to a byte boundary with zero bits and writes what is pending.
  void Align() {
    while (n_ > 0) {
      out_.push_back(static_cast<char>(acc_));
      acc_ >>= 8;
      n_ = n_ > 8 ? n_ - 8 : 0;
    }
    acc_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t acc_ = 0;
  unsigned n_ = 0;
};

// Sends a code-length sequence made by ScanTree with the code-length code.
void SendTree(BitWriter& w, const std::vector<TreeSymbol>& tree, const std::uint8_t* clLen) {
  std::uint16_t clCode[19];
  HuffmanCodes(clLen, 19, clCode);
  for (const TreeSymbol& t : tree) {
    w.PutBits(clCode[t.symbol], clLen[t.symbol]);
    if (t.extraBits) w.PutBits(t.extra, t.extraBits);
  }
}

// A token: a literal byte (below 256) or a match, flagged by the top bit, with its length in
// bits 16..24 and its distance in the low 16 bits.
constexpr std::uint32_t kMatchFlag = 0x80000000u;

class Encoder {
 public:
  Encoder(std::string_view input, unsigned level)
      : d_(reinterpret_cast<const std::uint8_t*>(input.data())),
        n_(input.size()),
        row_(kLevels[std::min(level, kFlateMaxLevel)]) {
    // A smaller head table for small inputs keeps the cost of short streams low.
    hashBits_ = std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(n_)), 8, 16);
    head_.assign(std::size_t{1} << hashBits_, -1);
    prev_.assign(std::min<std::size_t>(kWindow, std::bit_ceil(std::max<std::size_t>(n_, 1))), 0);
    windowMask_ = prev_.size() - 1;
  }

  std::string Run() {
    Tokenize();
    std::string out;
    out.reserve(n_ / 2 + 64);
    out.push_back(0x78);
    out.push_back(0x5E);
    WriteBlocks(out);
    const std::uint32_t adler = Adler32(std::string_view(reinterpret_cast<const char*>(d_), n_));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(adler >> shift));
    return out;
  }

 private:
  unsigned Hash(std::size_t p) const {
    const std::uint32_t v = (std::uint32_t{d_[p]} << 16) | (std::uint32_t{d_[p + 1]} << 8) | d_[p + 2];
    return (v * 2654435761u) >> (32 - hashBits_);
  }

  // Enters position p (p + 2 within the input) as the newest of its prefix.
  void InsertString(std::size_t p) {
    const unsigned h = Hash(p);
    // The chain link is the distance back to the previous position of the prefix (0: none),
    // kept in 16 bits so that the chain stays in the processor's nearest cache.
    const std::int32_t older = head_[h];
    const std::size_t back = older < 0 ? 0 : p - static_cast<std::size_t>(older);
    prev_[p & windowMask_] = static_cast<std::uint16_t>(back > kMaxDistance ? 0 : back);
    head_[h] = static_cast<std::int32_t>(p);
  }

  // Longest match at p among the earlier positions of its prefix, newest first; a search that
  // is not fresh goes on from where the previous one stopped. Stops at `limit` bytes.
  // `atLeast`: only a longer match than this is of use to the caller (2: any match).
  void LongestMatch(std::size_t p, unsigned limit, bool fresh, unsigned atLeast = 2) {
    matchLength_ = atLeast;
    if (fresh) {
      cursor_ = head_[Hash(p)];
      budget_ = row_.maxChain;
    }
    const unsigned maxLen = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, n_ - 1 - p));
    const std::uint8_t* here = d_ + p;
    if (matchLength_ >= maxLen) return;
    while (budget_ > 0 && cursor_ >= 0) {
      const std::size_t q = static_cast<std::size_t>(cursor_);
      if (p - q > kMaxDistance) {
        budget_ = 0;
        break;
      }
      --budget_;
      const unsigned back = prev_[q & windowMask_];
      cursor_ = back ? cursor_ - static_cast<std::int32_t>(back) : -1;
      const std::uint8_t* there = d_ + q;
      // The bytes that a longer match must hold first: its last two, then the prefix.
      if (there[matchLength_] != here[matchLength_] || there[matchLength_ - 1] != here[matchLength_ - 1] ||
          there[0] != here[0] || there[1] != here[1] || there[2] != here[2])
        continue;
      unsigned j = 3;
      while (j + 8 <= maxLen) {
        std::uint64_t a, b;
        std::memcpy(&a, here + j, 8);
        std::memcpy(&b, there + j, 8);
        const std::uint64_t x = a ^ b;
        if (x) {
          j += static_cast<unsigned>(std::endian::native == std::endian::little ? std::countr_zero(x)
                                                                                 : std::countl_zero(x)) /
               8;
          goto measured;
        }
        j += 8;
      }
      while (j < maxLen && here[j] == there[j]) ++j;
    measured:
      if (j > matchLength_) {
        matchLength_ = j;
        matchDistance_ = static_cast<unsigned>(p - q);
        if (j >= limit || j >= maxLen) break;
      }
    }
  }

  void Literal(std::size_t p) {
    tokens_.push_back(d_[p]);
    ++litFreq_[d_[p]];
  }

  // First pass: the token list and the symbol frequencies.
  void Tokenize() {
    // Positions are kept in 32 bits: an input beyond that is stored as it is.
    if (n_ > kLargestIndexed) return;
    tokens_.reserve(n_ / 3 + 16);
    const SymbolTables& sym = Symbols();
    std::size_t p = 0;
    while (n_ >= 4 && p <= n_ - 4) {
      LongestMatch(p, row_.firstSearch, true);
      if (matchLength_ >= kMinMatch && matchLength_ < row_.continueSearch) {
        const unsigned keptLength = matchLength_, keptDistance = matchDistance_;
        LongestMatch(p, row_.continueSearch, false, keptLength);
        if (matchLength_ <= keptLength) matchLength_ = keptLength, matchDistance_ = keptDistance;
      }
      if (matchLength_ >= kMinMatch && matchLength_ < row_.lazy) {
        const unsigned keptLength = matchLength_, keptDistance = matchDistance_;
        LongestMatch(p + 1, row_.lazy, true, keptLength);
        if (matchLength_ > keptLength) {
          InsertString(p);
          Literal(p);
          ++p;
        } else {
          matchLength_ = keptLength, matchDistance_ = keptDistance;
        }
      }
      if (matchLength_ == kMinMatch && matchDistance_ > kFarShortMatch) matchLength_ = 0;
      if (matchLength_ >= kMinMatch) {
        tokens_.push_back(kMatchFlag | (matchLength_ << 16) | matchDistance_);
        ++litFreq_[257 + sym.lengthSymbol[matchLength_]];
        ++distFreq_[sym.distanceSymbol[matchDistance_]];
        const std::size_t end = p + matchLength_;
        for (std::size_t q = p; q < end && q + 3 <= n_; ++q) InsertString(q);
        p = end;
      } else {
        InsertString(p);
        Literal(p);
        ++p;
      }
    }
    for (; p < n_; ++p) Literal(p);
    litFreq_[256] = 1;
  }

  // Bits of the token list under given code lengths (extra bits included).
  std::uint64_t DataBits(const std::uint8_t* litLen, const std::uint8_t* distLen) const {
    std::uint64_t bits = 0;
    for (unsigned s = 0; s < 286; ++s) bits += std::uint64_t{litFreq_[s]} * (litLen[s] + (s > 256 ? kLengthExtra[s - 257] : 0));
    for (unsigned s = 0; s < 30; ++s) bits += std::uint64_t{distFreq_[s]} * (distLen[s] + kDistExtra[s]);
    return bits;
  }

  void WriteBlocks(std::string& out) {
    // Fixed code.
    std::uint8_t fixedLit[288], fixedDist[30];
    for (unsigned s = 0; s < 288; ++s) fixedLit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::fill(fixedDist, fixedDist + 30, std::uint8_t{5});
    const std::uint64_t fixedBits = 3 + DataBits(fixedLit, fixedDist);

    // Dynamic code; with no match taken the distance code is two one-bit codes.
    std::uint8_t litLen[288] = {}, distLen[30], clLen[19];
    HuffmanLengths(litFreq_.data(), 286, 15, litLen);
    std::array<std::uint32_t, 30> distCount = distFreq_;
    if (std::all_of(distCount.begin(), distCount.end(), [](std::uint32_t c) { return c == 0; })) distCount[0] = 1;
    HuffmanLengths(distCount.data(), 30, 15, distLen);
    unsigned hlit = 286, hdist = 30;
    while (hlit > 257 && litLen[hlit - 1] == 0) --hlit;
    while (hdist > 1 && distLen[hdist - 1] == 0) --hdist;
    std::vector<TreeSymbol> tree;
    ScanTree(litLen, hlit, tree);
    ScanTree(distLen, hdist, tree);
    std::array<std::uint32_t, 19> clFreq{};
    for (const TreeSymbol& t : tree) ++clFreq[t.symbol];
    HuffmanLengths(clFreq.data(), 19, 7, clLen);
    unsigned hclen = 19;
    while (hclen > 4 && clLen[kCodeLengthOrder[hclen - 1]] == 0) --hclen;
    std::uint64_t dynamicBits = 3 + 14 + 3 * hclen + DataBits(litLen, distLen);
    for (const TreeSymbol& t : tree) dynamicBits += clLen[t.symbol] + t.extraBits;

    const std::size_t storedBlocks = std::max<std::size_t>(1, (n_ + kStoredMax - 1) / kStoredMax);
    const std::uint64_t storedBits = 8 * (std::uint64_t{n_} + 5 * storedBlocks);

    BitWriter w(out);
    if ((storedBits <= fixedBits && storedBits <= dynamicBits) || n_ > kLargestIndexed) {
      for (std::size_t b = 0, at = 0; b < storedBlocks; ++b) {
        const std::size_t len = std::min(kStoredMax, n_ - at);
        w.PutBits(b + 1 == storedBlocks ? 1 : 0, 3);
        w.Align();
        const char header[4] = {static_cast<char>(len), static_cast<char>(len >> 8), static_cast<char>(~len),
                                static_cast<char>(~len >> 8)};
        out.append(header, 4);
        out.append(reinterpret_cast<const char*>(d_) + at, len);
        at += len;
      }
      return;
    }
    if (fixedBits <= dynamicBits) {
      w.PutBits(1 | (1 << 1), 3);
      SendTokens(w, fixedLit, fixedDist);
    } else {
      w.PutBits(1 | (2 << 1), 3);
      w.PutBits(hlit - 257, 5);
      w.PutBits(hdist - 1, 5);
      w.PutBits(hclen - 4, 4);
      for (unsigned i = 0; i < hclen; ++i) w.PutBits(clLen[kCodeLengthOrder[i]], 3);
      SendTree(w, tree, clLen);
      SendTokens(w, litLen, distLen);
    }
    w.Align();
  }

  void SendTokens(BitWriter& w, const std::uint8_t* litLen, const std::uint8_t* distLen) {
    std::uint16_t litCode[288], distCode[30];
    HuffmanCodes(litLen, 288, litCode);  // all 288: the fixed code counts 286 and 287
    HuffmanCodes(distLen, 30, distCode);
    const SymbolTables& sym = Symbols();
    for (const std::uint32_t t : tokens_) {
      if (!(t & kMatchFlag)) {
        w.PutBits(litCode[t], litLen[t]);
        continue;
      }
      const unsigned length = (t >> 16) & 0x1FF, distance = t & 0xFFFF;
      const unsigned ls = sym.lengthSymbol[length];
      w.PutBits(litCode[257 + ls], litLen[257 + ls]);
      if (kLengthExtra[ls]) w.PutBits(length - kLengthBase[ls], kLengthExtra[ls]);
      const unsigned ds = sym.distanceSymbol[distance];
      w.PutBits(distCode[ds], distLen[ds]);
      if (kDistExtra[ds]) w.PutBits(distance - kDistBase[ds], kDistExtra[ds]);
    }
    w.PutBits(litCode[256], litLen[256]);
  }

  const std::uint8_t* d_;
  std::size_t n_;
  LevelRow row_;
  unsigned hashBits_ = 15;
  std::vector<std::int32_t> head_;
  std::vector<std::uint16_t> prev_;
  std::size_t windowMask_ = 0;
  std::int32_t cursor_ = -1;
  unsigned budget_ = 0;
  unsigned matchLength_ = 0, matchDistance_ = 0;
  std::vector<std::uint32_t> tokens_;
  std::array<std::uint32_t, 286> litFreq_{};
  std::array<std::uint32_t, 30> distFreq_{};
};

}  // namespace

std::string DeflateZlib(std::string_view input, unsigned level) { return Encoder(input, level).Run(); }

void EncodeFlate(std::string& data, unsigned level) { data = DeflateZlib(data, level); }

}  // namespace pdf::codecs
