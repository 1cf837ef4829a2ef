#include "pdf/codecs/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "pdf/codecs/deflate_tables.h"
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

constexpr unsigned kLitSymbols = 286;  // literal/length symbols a block may use
constexpr unsigned kDistSymbols = 30;

// Statistics are gathered in chunks of this many symbols; a chunk joins the block before it
// unless its own block would cost less than coding it with the block's codes. A block never
// holds more than kMaxBlockSymbols symbols, which bounds the encoder's memory.
constexpr std::size_t kChunkSymbols = 4096;
constexpr std::size_t kMaxBlockSymbols = 16 * kChunkSymbols;

struct Frequencies {
  std::array<std::uint32_t, kLitSymbols> lit{};
  std::array<std::uint32_t, kDistSymbols> dist{};
  void Add(const Frequencies& o) {
    for (unsigned s = 0; s < kLitSymbols; ++s) lit[s] += o.lit[s];
    for (unsigned s = 0; s < kDistSymbols; ++s) dist[s] += o.dist[s];
  }
};

// Code lengths of a Huffman code for the frequencies, no longer than `limit`. A single used
// symbol gets a partner (the lowest unused symbol), so every code has two codes at least.
// Returns false when no symbol is used. `count` is at most 288.
bool HuffmanLengths(const std::uint32_t* freq, unsigned count, unsigned limit, std::uint8_t* lengths) {
  std::fill(lengths, lengths + count, std::uint8_t{0});
  // Leaves ordered by frequency, equal frequencies by symbol: frequency above, symbol in the low 9 bits.
  std::uint64_t keys[288];
  unsigned leaves = 0;
  for (unsigned s = 0; s < count; ++s)
    if (freq[s]) keys[leaves++] = (std::uint64_t{freq[s]} << 9) | s;
  if (leaves == 0) return false;
  if (leaves == 1) keys[leaves++] = (std::uint64_t{1} << 9) | ((keys[0] & 511) == 0 ? 1u : 0u);
  std::sort(keys, keys + leaves);

  // Two-queue construction: leaves in frequency order, inner nodes in the order they are made.
  std::uint64_t weight[2 * 288];
  std::uint16_t parent[2 * 288];
  for (unsigned i = 0; i < leaves; ++i) weight[i] = keys[i] >> 9;
  unsigned nextLeaf = 0, nextInner = leaves, made = leaves;
  auto takeSmallest = [&]() {
    if (nextLeaf < leaves && (nextInner >= made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
    return nextInner++;
  };
  while (made < 2 * leaves - 1) {
    const unsigned a = takeSmallest();
    const unsigned b = takeSmallest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = static_cast<std::uint16_t>(made);
    ++made;
  }
  const unsigned root = made - 1;
  unsigned depth[2 * 288];
  depth[root] = 0;
  for (unsigned i = root; i-- > 0;) depth[i] = depth[parent[i]] + 1;

  unsigned perLength[290] = {};
  unsigned longest = 0;
  for (unsigned i = 0; i < leaves; ++i) {
    ++perLength[depth[i]];
    longest = std::max(longest, depth[i]);
  }
  if (longest <= limit) {
    for (unsigned i = 0; i < leaves; ++i) lengths[keys[i] & 511] = static_cast<std::uint8_t>(depth[i]);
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
  std::uint32_t order[288];
  for (unsigned i = 0; i < leaves; ++i) order[i] = (depth[i] << 9) | static_cast<std::uint32_t>(keys[i] & 511);
  std::sort(order, order + leaves);
  unsigned k = 0;
  for (unsigned len = 1; len <= limit; ++len)
    for (unsigned c = 0; c < perLength[len]; ++c) lengths[order[k++] & 511] = static_cast<std::uint8_t>(len);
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

// The run-length coding of a code-length sequence with the repeat codes 16, 17 and 18;
// appends to `out` and returns the new count.
unsigned ScanTree(const std::uint8_t* lengths, unsigned count, TreeSymbol* out, unsigned at) {
  int prev = -1;
  int next = lengths[0];
  unsigned run = 0, maxRun = next ? 7 : 138, minRun = next ? 4 : 3;
  for (unsigned i = 0; i < count; ++i) {
    const int cur = next;
    next = i + 1 < count ? lengths[i + 1] : -1;
    if (++run < maxRun && cur == next) continue;
    if (run < minRun) {
      for (unsigned k = 0; k < run; ++k) out[at++] = {static_cast<std::uint8_t>(cur), 0, 0};
    } else if (cur != 0) {
      if (cur != prev) {
        out[at++] = {static_cast<std::uint8_t>(cur), 0, 0};
        --run;
      }
      out[at++] = {16, 2, static_cast<std::uint8_t>(run - 3)};
    } else if (run <= 10) {
      out[at++] = {17, 3, static_cast<std::uint8_t>(run - 3)};
    } else {
      out[at++] = {18, 7, static_cast<std::uint8_t>(run - 11)};
    }
    run = 0;
    prev = cur;
    if (next == 0) maxRun = 138, minRun = 3;
    else if (cur == next) maxRun = 6, minRun = 3;
    else maxRun = 7, minRun = 4;
  }
  return at;
}

// The codes of a dynamic block and the size of its header.
struct DynamicCode {
  std::uint8_t lit[288] = {};
  std::uint8_t dist[kDistSymbols] = {};
  std::uint8_t cl[19] = {};
  TreeSymbol tree[kLitSymbols + kDistSymbols];
  unsigned treeCount = 0;
  unsigned hlit = 0, hdist = 0, hclen = 0;
  std::uint64_t headerBits = 0;  // HLIT, HDIST, HCLEN, the code-length code and the sequence
};

// Builds the dynamic code of frequencies whose end-of-block symbol is counted. With no match
// the distance code is two one-bit codes.
void BuildDynamic(const Frequencies& f, DynamicCode& c) {
  HuffmanLengths(f.lit.data(), kLitSymbols, 15, c.lit);
  std::array<std::uint32_t, kDistSymbols> distCount = f.dist;
  if (std::all_of(distCount.begin(), distCount.end(), [](std::uint32_t n) { return n == 0; })) distCount[0] = 1;
  HuffmanLengths(distCount.data(), kDistSymbols, 15, c.dist);
  c.hlit = kLitSymbols;
  c.hdist = kDistSymbols;
  while (c.hlit > 257 && c.lit[c.hlit - 1] == 0) --c.hlit;
  while (c.hdist > 1 && c.dist[c.hdist - 1] == 0) --c.hdist;
  c.treeCount = ScanTree(c.lit, c.hlit, c.tree, 0);
  c.treeCount = ScanTree(c.dist, c.hdist, c.tree, c.treeCount);
  std::uint32_t clFreq[19] = {};
  for (unsigned i = 0; i < c.treeCount; ++i) ++clFreq[c.tree[i].symbol];
  HuffmanLengths(clFreq, 19, 7, c.cl);
  c.hclen = 19;
  while (c.hclen > 4 && c.cl[kCodeLengthOrder[c.hclen - 1]] == 0) --c.hclen;
  c.headerBits = 14 + 3 * c.hclen;
  for (unsigned i = 0; i < c.treeCount; ++i) c.headerBits += c.cl[c.tree[i].symbol] + c.tree[i].extraBits;
}

struct FixedCode {
  std::uint8_t lit[288];
  std::uint8_t dist[kDistSymbols];
  FixedCode() {
    for (unsigned s = 0; s < 288; ++s) lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::fill(dist, dist + kDistSymbols, std::uint8_t{5});
  }
};

const FixedCode& Fixed() {
  static const FixedCode code;
  return code;
}

// Bits of the symbols under given code lengths (extra bits included).
std::uint64_t DataBits(const Frequencies& f, const std::uint8_t* litLen, const std::uint8_t* distLen) {
  std::uint64_t bits = 0;
  for (unsigned s = 0; s < 257; ++s) bits += std::uint64_t{f.lit[s]} * litLen[s];
  for (unsigned s = 257; s < kLitSymbols; ++s) bits += std::uint64_t{f.lit[s]} * (litLen[s] + kLengthExtra[s - 257]);
  for (unsigned s = 0; s < kDistSymbols; ++s) bits += std::uint64_t{f.dist[s]} * (distLen[s] + kDistExtra[s]);
  return bits;
}

// Bits of `bytes` stored bytes in as many stored blocks as they need, the first header
// starting `pending` bits (0..7) into a byte.
std::uint64_t StoredBits(std::size_t bytes, unsigned pending) {
  const std::size_t blocks = std::max<std::size_t>(1, (bytes + kStoredMax - 1) / kStoredMax);
  const unsigned pad = (8 - (pending + 3) % 8) % 8;
  return 3 + pad + 32 + std::uint64_t{blocks - 1} * (8 + 32) + 8 * std::uint64_t{bytes};
}

// Bits written least significant first into a buffer that the writer sizes itself; a put
// may add up to 56 bits between two flushes. Written bytes are taken out from the front.
class BitWriter {
 public:
  // Room for `bytes` more bytes (and the eight that a flush stores at once).
  void Reserve(std::size_t bytes) {
    const std::size_t need = pos_ + bytes + 8;
    if (need <= out_.size()) return;
    if (need > out_.capacity()) out_.reserve(need);  // exactly: the largest block sets the size
    out_.resize(need);
  }
  const std::uint8_t* Data() const { return out_.data(); }
  std::size_t Size() const { return pos_; }
  inline void Put(std::uint64_t value, unsigned count) {
    acc_ |= value << n_;
    n_ += count;
  }
  inline void Flush() {
    std::uint64_t v = acc_;
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(out_.data() + pos_, &v, 8);
    pos_ += n_ >> 3;
    acc_ >>= n_ & 56;
    n_ &= 7;
  }
  inline void PutBits(std::uint32_t value, unsigned count) {
    Put(value, count);
    Flush();
  }
  unsigned Pending() const { return n_; }
  // Pads to a byte boundary with zero bits.
  void Align() {
    Flush();
    if (n_) ++pos_;
    acc_ = 0;
    n_ = 0;
  }
  void Bytes(const std::uint8_t* p, std::size_t n) {
    std::memcpy(out_.data() + pos_, p, n);
    pos_ += n;
  }
  // Takes the first `count` written bytes out; pending bits stay.
  void Drop(std::size_t count) {
    std::memmove(out_.data(), out_.data() + count, pos_ - count);
    pos_ -= count;
  }

 private:
  std::vector<std::uint8_t> out_;
  std::size_t pos_ = 0;
  std::uint64_t acc_ = 0;
  unsigned n_ = 0;
};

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
    head_.assign(std::size_t{1} << hashBits_, kNoPosition);
    // Every link is written before a search reads it, so the table starts unfilled. The
    // positions of an input shorter than the window are their own slots.
    prev_ = std::make_unique_for_overwrite<std::uint16_t[]>(
        std::min<std::size_t>(kWindow, std::bit_ceil(std::max<std::size_t>(n_, 1))));
    // The open block never holds kMaxBlockSymbols tokens, so a ring of that many never
    // overwrites a token still to be sent. A shorter input has fewer tokens than bytes: its
    // ring is as long as the input and never wraps.
    static_assert(std::has_single_bit(kMaxBlockSymbols));
    const std::size_t ring = std::min<std::size_t>(kMaxBlockSymbols, n_ + 1);
    tokens_ = std::make_unique_for_overwrite<std::uint32_t[]>(ring);
    tokenMask_ = std::bit_ceil(ring) - 1;
  }

  // Writes the stream into `out`. With `overInput`, `out` holds the input itself and the stream
  // is written over the bytes the encoder is done with (see Settle); beside the input only the
  // working set and the output not yet placed are kept.
  void Run(std::string& out, bool overInput) {
    out_ = &out;
    overInput_ = overInput;
    BitWriter writer;
    w_ = &writer;
    writer.Reserve(2);
    writer.Bytes(reinterpret_cast<const std::uint8_t*>("\x78\x5E"), 2);
    if (n_ > kLargestIndexed) {
      // Positions are kept in 32 bits: an input beyond that is stored as it is.
      WriteStored(0, n_, true);
    } else {
      Tokenize();
    }
    writer.Align();
    TakeAdler(n_);
    writer.Reserve(4);
    for (int shift = 24; shift >= 0; shift -= 8) {
      const auto byte = static_cast<std::uint8_t>(adler_ >> shift);
      writer.Bytes(&byte, 1);
    }
    const std::size_t total = placed_ + writer.Size();
    if (total > out.capacity()) {
      // A stream longer than the area it goes into (over the input: input that does not
      // compress) moves once, to an area of exactly its size.
      std::string whole;
      whole.reserve(total);
      whole.append(out.data(), placed_);
      out.swap(whole);
    }
    Place(writer.Size());
    out.resize(total);
  }

 private:
  static std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // The first three bytes of a Load32.
  static constexpr std::uint32_t kFirstThree = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

  // The three bytes at p, the first one highest.
  std::uint32_t Prefix(std::size_t p) const {
    return (std::uint32_t{d_[p]} << 16) | (std::uint32_t{d_[p + 1]} << 8) | d_[p + 2];
  }
  static constexpr std::uint32_t kHashFactor = 2654435761u;
  unsigned Hash(std::size_t p) const { return (Prefix(p) * kHashFactor) >> (32 - hashBits_); }

  // Enters position p, whose prefix hashes to h, as the newest of its prefix. The chain link
  // is the window slot of the previous position of the prefix, kept in 16 bits so that the
  // chain stays in the processor's nearest cache, and read as the next slot to look at without
  // any arithmetic. With none within reach it is the slot kMaxDistance back, which leads a
  // search below its lowest position.
  static void Link(std::int32_t* head, std::uint16_t* prev, std::size_t p, unsigned h) {
    const std::int64_t older = head[h], reach = static_cast<std::int64_t>(p) - kMaxDistance;
    prev[p & kSlotMask] = static_cast<std::uint16_t>((older > reach ? older : reach) & kSlotMask);
    head[h] = static_cast<std::int32_t>(p);
  }

  // Enters position p (p + 2 within the input) as the newest of its prefix.
  void InsertString(std::size_t p) { Link(head_.data(), prev_.get(), p, Hash(p)); }

  // Enters positions from..to - 1 (to + 2 within the input), the prefix rolled along.
  void InsertRange(std::size_t from, std::size_t to) {
    if (from >= to) return;
    std::int32_t* const head = head_.data();
    std::uint16_t* const prev = prev_.get();
    const unsigned shift = 32 - hashBits_;
    std::uint32_t prefix = Prefix(from);
    for (std::size_t q = from;;) {
      Link(head, prev, q, (prefix * kHashFactor) >> shift);
      if (++q == to) break;
      prefix = ((prefix << 8) | d_[q + 2]) & 0xFFFFFF;
    }
  }

  // Bytes from the fourth on that agree at a and b, up to maxLen in all.
  static unsigned MatchLength(const std::uint8_t* a, const std::uint8_t* b, unsigned maxLen) {
    unsigned j = 3;
    while (j + 8 <= maxLen) {
      if (const std::uint64_t diff = Load64(a + j) ^ Load64(b + j))
        return j + static_cast<unsigned>(std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                                    : std::countl_zero(diff)) /
                       8;
      j += 8;
    }
    while (j < maxLen && a[j] == b[j]) ++j;
    return j;
  }

  // Longest match at p among the earlier positions of its prefix, newest first. Stops at
  // `limit` bytes. `atLeast`: only a longer match than this is of use to the caller (2: any
  // match). `positions`: the most earlier positions it looks at (0: the level's chain).
  void LongestMatch(std::size_t p, unsigned limit, unsigned atLeast = 2, unsigned positions = 0) {
    matchLength_ = atLeast;
    const unsigned maxLen = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, n_ - 1 - p));
    const std::uint8_t* here = d_ + p;
    if (matchLength_ >= maxLen) return;
    // A position below `lowest` is too far back; a missing link leads below it too.
    const std::int64_t lowest = p > kMaxDistance ? static_cast<std::int64_t>(p - kMaxDistance) : 0;
    std::int64_t cursor = head_[Hash(p)];
    unsigned budget = positions ? positions : row_.maxChain, best = matchLength_, bestDistance = matchDistance_;
    const std::uint16_t* const prev = prev_.get();
    // A longer match holds the bytes at best - 1 and best, and the first four (three while
    // no match of three is known); maxLen is 3 at least, so the four bytes are there.
    std::uint16_t endHere = Load16(here + best - 1);
    const std::uint8_t* ends = d_ + best - 1;  // + q: the end bytes of the candidate at q
    const std::uint32_t headHere = Load32(here);
    std::uint32_t headMask = best >= kMinMatch ? ~0u : kFirstThree;
    // The slot chain runs ahead of the positions: a position follows from its slot's step back.
    std::size_t slot = static_cast<std::size_t>(cursor) & kSlotMask;
    while (cursor >= lowest) {
      const std::size_t q = static_cast<std::size_t>(cursor);
      const std::size_t older = prev[slot];
      cursor -= static_cast<std::int64_t>((slot - older) & kSlotMask);
      slot = older;
      if (Load16(ends + q) != endHere || ((Load32(d_ + q) ^ headHere) & headMask) != 0) {
        if (--budget == 0) break;
        continue;
      }
      const unsigned j = MatchLength(here, d_ + q, maxLen);
      if (j > best) {
        best = j;
        bestDistance = static_cast<unsigned>(p - q);
        if (j >= limit || j >= maxLen) break;
        endHere = Load16(here + best - 1);
        ends = d_ + best - 1;
        headMask = ~0u;
      }
      if (--budget == 0) break;
    }
    matchLength_ = best;
    matchDistance_ = bestDistance;
  }

  void Literal(std::size_t p) {
    tokens_[tokenEnd_++ & tokenMask_] = d_[p];
    ++chunk_.lit[d_[p]];
  }

  // First pass over the input: tokens and their frequencies, chunk by chunk; the blocks are
  // written as their ends are found.
  void Tokenize() {
    const SymbolTables& sym = Symbols();
    std::size_t p = 0;
    while (n_ >= 4 && p <= n_ - 4) {
      // The first search stops at a match of firstSearch bytes and a second one goes on from
      // there for a longer one up to continueSearch. Both walk the same positions in the same
      // order and keep only a strictly longer match, so they are one walk up to continueSearch.
      LongestMatch(p, std::max(row_.firstSearch, row_.continueSearch));
      if (matchLength_ >= kMinMatch && matchLength_ < row_.lazy) {
        const unsigned keptLength = matchLength_, keptDistance = matchDistance_;
        // A kept match of the first search's length already is good: the search for a longer
        // one a byte later looks at a quarter of the positions.
        LongestMatch(p + 1, row_.lazy, keptLength,
                     keptLength >= row_.firstSearch ? std::max(1u, row_.maxChain / 4) : row_.maxChain);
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
        tokens_[tokenEnd_++ & tokenMask_] = kMatchFlag | (matchLength_ << 16) | matchDistance_;
        ++chunk_.lit[257 + sym.lengthSymbol[matchLength_]];
        ++chunk_.dist[sym.distanceSymbol[matchDistance_]];
        const std::size_t end = p + matchLength_;
        InsertRange(p, std::min(end, n_ - 2));
        p = end;
      } else {
        InsertString(p);
        Literal(p);
        ++p;
      }
      if (tokenEnd_ - chunkToken_ >= kChunkSymbols) EndChunk(p, false);
    }
    for (; p < n_; ++p) {
      Literal(p);
      if (tokenEnd_ - chunkToken_ >= kChunkSymbols) EndChunk(p + 1, false);
    }
    EndChunk(n_, true);
  }

  // Estimated bits of a block of the frequencies over `bytes` input bytes in its cheapest
  // form: for dynamic codes each symbol at its information content (one bit at least) and
  // the code description at about four bits per symbol used; fixed and stored exactly.
  static std::uint64_t BlockBits(const Frequencies& f, std::size_t bytes) {
    Frequencies counted = f;
    counted.lit[256] = 1;
    double dynamic = 3 + 14 + 3 * 19;
    unsigned used = 0;
    auto code = [&](const std::uint32_t* freq, unsigned count) {
      std::uint64_t total = 0;
      for (unsigned s = 0; s < count; ++s) total += freq[s];
      if (total == 0) return;
      const float log2Total = std::log2(static_cast<float>(total));
      for (unsigned s = 0; s < count; ++s) {
        if (!freq[s]) continue;
        ++used;
        dynamic += static_cast<double>(freq[s]) * std::max(1.0f, log2Total - std::log2(static_cast<float>(freq[s])));
      }
    };
    code(counted.lit.data(), kLitSymbols);
    code(counted.dist.data(), kDistSymbols);
    for (unsigned s = 257; s < kLitSymbols; ++s) dynamic += static_cast<double>(counted.lit[s]) * kLengthExtra[s - 257];
    for (unsigned s = 0; s < kDistSymbols; ++s) dynamic += static_cast<double>(counted.dist[s]) * kDistExtra[s];
    dynamic += 4.0 * used;
    const std::uint64_t fixed = 3 + DataBits(counted, Fixed().lit, Fixed().dist);
    return std::min({static_cast<std::uint64_t>(dynamic), fixed, StoredBits(bytes, 0)});
  }

  // The chunk that ends at input position `end` either joins the open block or starts a new
  // one, whichever costs fewer bits; a full block, and at the end the last one, is written.
  void EndChunk(std::size_t end, bool last) {
    if (tokenEnd_ > chunkToken_) {
      const std::uint64_t chunkBits = BlockBits(chunk_, end - chunkStart_);
      if (chunkToken_ == blockToken_) {
        block_ = chunk_;
        blockBits_ = chunkBits;
      } else {
        Frequencies merged = block_;
        merged.Add(chunk_);
        const std::uint64_t mergedBits = BlockBits(merged, end - blockStart_);
        if (blockBits_ + chunkBits < mergedBits) {
          WriteBlock(chunkToken_ - blockToken_, block_, blockStart_, chunkStart_, false);
          blockToken_ = chunkToken_;
          blockStart_ = chunkStart_;
          block_ = chunk_;
          blockBits_ = chunkBits;
        } else {
          block_ = merged;
          blockBits_ = mergedBits;
        }
      }
    }
    chunk_ = Frequencies{};
    chunkToken_ = tokenEnd_;
    chunkStart_ = end;
    if (last || tokenEnd_ - blockToken_ + kChunkSymbols + 2 > kMaxBlockSymbols) {
      WriteBlock(tokenEnd_ - blockToken_, block_, blockStart_, end, last);
      blockToken_ = tokenEnd_;
      block_ = Frequencies{};
      blockStart_ = end;
    }
  }

  // Writes the first `count` tokens, which cover input bytes start..end - 1, as one block in
  // the form of the fewest bits: stored, fixed or dynamic.
  void WriteBlock(std::size_t count, const Frequencies& f, std::size_t start, std::size_t end, bool final) {
    Frequencies counted = f;
    counted.lit[256] = 1;
    BuildDynamic(counted, code_);
    const std::uint64_t dynamic = 3 + code_.headerBits + DataBits(counted, code_.lit, code_.dist);
    const std::uint64_t fixed = 3 + DataBits(counted, Fixed().lit, Fixed().dist);
    // A run of stored blocks starts where the bits of the block before it end.
    const std::uint64_t stored = StoredBits(end - start, storedStart_ != kNone ? storedPending_ : w_->Pending());
    if (stored <= fixed && stored <= dynamic) {
      // Stored blocks in a row are written together, in as few blocks as their bytes need. The
      // full blocks of a run that goes on past them are written at once (the same blocks,
      // none of them the last), so its bytes are not kept longer than one block.
      if (storedEnd_ != start) storedStart_ = start, storedPending_ = w_->Pending();
      storedEnd_ = end;
      if (final) {
        WriteStored(storedStart_, storedEnd_, true);
      } else if (storedEnd_ - storedStart_ > kStoredMax) {
        const std::size_t full = (storedEnd_ - storedStart_ - 1) / kStoredMax * kStoredMax;
        WriteStored(storedStart_, storedStart_ + full, false);
        storedStart_ += full;
      }
      return;
    }
    if (storedStart_ != kNone) WriteStored(storedStart_, storedEnd_, false);
    storedStart_ = storedEnd_ = kNone;
    Settle(start);
    // Header, code tables, six bytes at most per token, the end code.
    w_->Reserve(700 + 6 * count);
    if (fixed <= dynamic) {
      w_->PutBits((final ? 1 : 0) | (1 << 1), 3);
      SendTokens(count, Fixed().lit, Fixed().dist);
      return;
    }
    w_->PutBits((final ? 1 : 0) | (2 << 1), 3);
    w_->PutBits(code_.hlit - 257, 5);
    w_->PutBits(code_.hdist - 1, 5);
    w_->PutBits(code_.hclen - 4, 4);
    for (unsigned i = 0; i < code_.hclen; ++i) w_->PutBits(code_.cl[kCodeLengthOrder[i]], 3);
    std::uint16_t clCode[19];
    HuffmanCodes(code_.cl, 19, clCode);
    for (unsigned i = 0; i < code_.treeCount; ++i) {
      const TreeSymbol& t = code_.tree[i];
      w_->Put(clCode[t.symbol], code_.cl[t.symbol]);
      w_->Put(t.extra, t.extraBits);
      w_->Flush();
    }
    SendTokens(count, code_.lit, code_.dist);
  }

  // Places the stream written so far into the output as far as the input allows. Over the
  // input, a byte may be overwritten once nothing reads it again: blocks are written in input
  // order, and the match search reads at most kWindow bytes behind the position it has reached,
  // which is past the start of any block it hands over. So before a block that starts at input
  // position `start`, every byte below start - kWindow is done with; the Adler-32 takes those
  // bytes in first. What cannot be placed yet waits in the writer.
  void Settle(std::size_t start) {
    const std::size_t limit = !overInput_ ? ~std::size_t{0} : start > kWindow ? start - kWindow : 0;
    TakeAdler(std::min(limit, n_));
    if (limit <= placed_) return;
    const std::size_t count = std::min(w_->Size(), limit - placed_);
    // A string of its own grows at once to the size the whole stream is expected to take.
    if (!overInput_ && placed_ + count > out_->capacity()) out_->reserve(std::max(placed_ + count, ExpectedTotal(start)));
    Place(count);
  }

  // The stream's expected size once all the input is written, the part before `end` being
  // written: the rest of the input at the ratio so far, and some room; never more than stored
  // blocks of all the input take.
  std::size_t ExpectedTotal(std::size_t end) const {
    const std::size_t storedAll = n_ + 5 * (n_ / kStoredMax + 1) + 1024;
    const double written = static_cast<double>(placed_ + w_->Size());
    const double ratio = end ? written / static_cast<double>(end) : 1.0;
    const double expected = written + static_cast<double>(n_ - end) * ratio * 1.05 + 4096;
    return expected >= static_cast<double>(storedAll) ? storedAll : static_cast<std::size_t>(expected);
  }

  // The Adler-32 of the input up to `end`.
  void TakeAdler(std::size_t end) {
    if (end <= adlerEnd_) return;
    adler_ = Adler32(std::string_view(reinterpret_cast<const char*>(d_) + adlerEnd_, end - adlerEnd_), adler_);
    adlerEnd_ = end;
  }

  // Moves the first `count` bytes of the writer to the output, behind those placed before.
  void Place(std::size_t count) {
    std::string& out = *out_;
    const std::size_t inside = std::min(count, out.size() - placed_);
    std::memcpy(out.data() + placed_, w_->Data(), inside);
    out.append(reinterpret_cast<const char*>(w_->Data()) + inside, count - inside);
    placed_ += count;
    w_->Drop(count);
  }

  // Input bytes start..end - 1 as stored blocks of at most 65535 bytes; the last one is final
  // when `final`.
  void WriteStored(std::size_t start, std::size_t end, bool final) {
    do {
      const std::size_t len = std::min(kStoredMax, end - start);
      const bool last = start + len == end;
      Settle(start);
      w_->Reserve(len + 16);
      w_->PutBits(final && last ? 1 : 0, 3);
      w_->Align();
      const std::uint8_t header[4] = {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                                      static_cast<std::uint8_t>(~len), static_cast<std::uint8_t>(~len >> 8)};
      w_->Bytes(header, 4);
      w_->Bytes(d_ + start, len);
      start += len;
    } while (start < end);
  }

  // Sends the open block's first `count` tokens and the end code.
  void SendTokens(std::size_t count, const std::uint8_t* litLen, const std::uint8_t* distLen) {
    std::uint16_t litCode[288], distCode[kDistSymbols];
    HuffmanCodes(litLen, 288, litCode);
    HuffmanCodes(distLen, kDistSymbols, distCode);
    const SymbolTables& sym = Symbols();
    // Per length, its code with the extra bits above it and their number.
    std::uint32_t lengthBits[kMaxMatch + 1];
    std::uint8_t lengthCount[kMaxMatch + 1];
    for (unsigned length = kMinMatch; length <= kMaxMatch; ++length) {
      const unsigned ls = sym.lengthSymbol[length];
      const unsigned len = litLen[257 + ls];
      lengthBits[length] = litCode[257 + ls] | ((length - kLengthBase[ls]) << len);
      lengthCount[length] = static_cast<std::uint8_t>(len + kLengthExtra[ls]);
    }
    BitWriter& w = *w_;
    auto send = [&](const std::uint32_t* t, const std::uint32_t* end) {
      for (; t < end; ++t) {
        if (!(*t & kMatchFlag)) {
          w.Put(litCode[*t], litLen[*t]);
          w.Flush();
          continue;
        }
        const unsigned length = (*t >> 16) & 0x1FF, distance = *t & 0xFFFF;
        w.Put(lengthBits[length], lengthCount[length]);
        const unsigned ds = sym.distanceSymbol[distance];
        w.Put(distCode[ds] | ((distance - kDistBase[ds]) << distLen[ds]), distLen[ds] + kDistExtra[ds]);
        w.Flush();
      }
    };
    // The block's tokens as one or two spans of the ring.
    const std::size_t first = blockToken_ & tokenMask_, ring = tokenMask_ + 1;
    const std::size_t head = std::min(count, ring - first);
    send(tokens_.get() + first, tokens_.get() + first + head);
    send(tokens_.get(), tokens_.get() + (count - head));
    w.PutBits(litCode[256], litLen[256]);
  }

  const std::uint8_t* d_;
  std::size_t n_;
  LevelRow row_;
  unsigned hashBits_ = 15;
  // The newest position of each prefix hash (kNoPosition: none), and per position of the
  // window the slot of the previous one of its prefix.
  static constexpr std::int32_t kNoPosition = std::numeric_limits<std::int32_t>::min();
  static constexpr std::size_t kSlotMask = kWindow - 1;
  std::vector<std::int32_t> head_;
  std::unique_ptr<std::uint16_t[]> prev_;
  unsigned matchLength_ = 0, matchDistance_ = 0;
  BitWriter* w_ = nullptr;
  // The open block: its tokens (those of the chunk being gathered at the end), its
  // frequencies without that chunk and their cheapest cost, and where it starts.
  // The tokens are a ring: the open block's are those from blockToken_ to tokenEnd_, counted
  // from the first token of the input.
  std::unique_ptr<std::uint32_t[]> tokens_;
  std::size_t tokenMask_ = 0;
  std::size_t tokenEnd_ = 0, blockToken_ = 0;
  Frequencies block_;
  std::uint64_t blockBits_ = 0;
  std::size_t blockStart_ = 0;
  Frequencies chunk_;
  std::size_t chunkToken_ = 0;  // the chunk's first token
  std::size_t chunkStart_ = 0;  // input position of the chunk's first byte
  DynamicCode code_;
  // Input bytes of stored blocks not yet written.
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t storedStart_ = kNone, storedEnd_ = kNone;
  unsigned storedPending_ = 0;  // bits pending before the run's first block
  // Where the stream goes, whether that is over the input, and how much of it is there.
  std::string* out_ = nullptr;
  bool overInput_ = false;
  std::size_t placed_ = 0;
  std::uint32_t adler_ = 1;
  std::size_t adlerEnd_ = 0;  // input bytes the Adler-32 has taken in
};

}  // namespace

std::string DeflateZlib(std::string_view input, unsigned level) {
  std::string out;
  Encoder(input, level).Run(out, false);
  return out;
}

void EncodeFlate(std::string& data, unsigned level) { Encoder(data, level).Run(data, true); }

}  // namespace pdf::codecs
