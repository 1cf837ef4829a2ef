#include "pdf/codecs/inflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "pdf/codecs/deflate_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdf::codecs {
namespace {

// One decoding-table entry. `op` tells what the code means: one of the kOp values, or (below
// kOpLiteral) a length or distance base whose code has `op` bits, followed by `len` - `op`
// extra bits; a sub-table link carries kOpSub plus the sub-table's index bits, and `value` is
// the sub-table's start. `len` is what the symbol takes of the input: its code and its extra
// bits (for a link, the root's bits), so that they are dropped in one shift.
//
// Before a code length is known (the meanings of an alphabet's symbols), a base's `op` is its
// number of extra bits and `len` is 0.
struct Entry {
  std::uint16_t value;
  std::uint8_t len;
  std::uint8_t op;
};

constexpr std::uint8_t kOpLiteral = 32;
constexpr std::uint8_t kOpEnd = 33;
constexpr std::uint8_t kOpInvalid = 34;
constexpr std::uint8_t kOpSub = 64;

constexpr unsigned kLitRoot = 10;
constexpr unsigned kDistRoot = 8;
constexpr unsigned kCodeLenRoot = 7;
constexpr unsigned kMaxBits = 15;

// Upper bounds of the table sizes: a complete code puts under each root prefix a complete
// subtree of depth d with at least d + 1 leaves; 288 symbols under a 10-bit root give at most
// 48 sub-tables of 32 entries, 32 symbols under an 8-bit root at most 4 of 128.
constexpr std::size_t kLitTableSize = (1u << kLitRoot) + 48 * 32;
constexpr std::size_t kDistTableSize = (1u << kDistRoot) + 4 * 128;
constexpr std::size_t kCodeLenTableSize = 1u << kCodeLenRoot;

template <std::size_t N>
struct Table {
  std::array<Entry, N> e;
  unsigned rootBits = 0;
};

// What each symbol of an alphabet means, before its code length is known.
struct Meanings {
  std::array<Entry, 288> lit;
  std::array<Entry, 32> dist;
  std::array<Entry, 19> codeLen;
};

Meanings MakeMeanings(bool wide) {
  Meanings m{};
  for (unsigned s = 0; s < 288; ++s) {
    if (s < 256) m.lit[s] = {static_cast<std::uint16_t>(s), 0, kOpLiteral};
    else if (s == 256) m.lit[s] = {0, 0, kOpEnd};
    else if (s <= 285) m.lit[s] = {kLengthBase[s - 257], 0, kLengthExtra[s - 257]};
    else m.lit[s] = {0, 0, kOpInvalid};  // 286 and 287 stand for no length
  }
  for (unsigned s = 0; s < 32; ++s) {
    if (s < 30 || wide) m.dist[s] = {kDistBase[s], 0, kDistExtra[s]};
    else m.dist[s] = {0, 0, kOpInvalid};
  }
  for (unsigned s = 0; s < 19; ++s) m.codeLen[s] = {static_cast<std::uint16_t>(s), 0, kOpLiteral};
  return m;
}

const Meanings& MeaningsFor(bool wide) {
  static const Meanings narrow = MakeMeanings(false);
  static const Meanings wideMeanings = MakeMeanings(true);
  return wide ? wideMeanings : narrow;
}

// The bytes 0..255 with their bits in reverse order.
constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned i = 0; i < 8; ++i)
      if (b & (1u << i)) t[b] |= static_cast<std::uint8_t>(0x80u >> i);
  return t;
}();

// The lowest `bits` (1..16) bits of code in reverse order.
inline unsigned ReverseBits(unsigned code, unsigned bits) {
  const unsigned r = (unsigned{kReversedBytes[code & 0xFF]} << 8) | kReversedBytes[(code >> 8) & 0xFF];
  return r >> (16 - bits);
}

enum class Build { Ok, Empty, Bad };

// The table entry of a symbol whose code has `len` bits.
inline Entry Coded(Entry meaning, unsigned len) {
  if (meaning.op < kOpLiteral) return Entry{meaning.value, static_cast<std::uint8_t>(len + meaning.op), static_cast<std::uint8_t>(len)};
  return Entry{meaning.value, static_cast<std::uint8_t>(len), meaning.op};
}

// Builds the decoding table of a canonical code from its code lengths (0..15). An
// over-subscribed code is refused; an incomplete one is refused unless `allowSingle` and the
// code is one code of one bit. A code with no symbol at all gives Empty (a table whose every
// entry is invalid).
//
// The codes are walked in canonical order (by length, then symbol), which is also the order of
// their bits: the codes under one root prefix come one after the other, the longest last, so
// each sub-table is as deep as the last code under its prefix. A complete code fills every
// root entry and every sub-table entry, so nothing is cleared first.
template <std::size_t N>
Build BuildDecodeTable(const std::uint8_t* lengths, unsigned count, const Entry* meaning, unsigned root, bool allowSingle,
                       Table<N>& table) {
  unsigned perLength[kMaxBits + 1] = {};
  for (unsigned s = 0; s < count; ++s) ++perLength[lengths[s]];
  unsigned maxLen = kMaxBits;
  while (maxLen > 0 && perLength[maxLen] == 0) --maxLen;
  if (maxLen == 0) {
    table.rootBits = 1;
    table.e[0] = table.e[1] = Entry{0, 1, kOpInvalid};
    return Build::Empty;
  }
  int left = 1;
  for (unsigned len = 1; len <= kMaxBits; ++len) {
    left = 2 * left - static_cast<int>(perLength[len]);
    if (left < 0) return Build::Bad;
  }
  if (left > 0 && !(allowSingle && maxLen == 1 && perLength[1] == 1)) return Build::Bad;

  // The symbols in canonical order.
  unsigned start[kMaxBits + 2];
  start[1] = 0;
  for (unsigned len = 1; len <= kMaxBits; ++len) start[len + 1] = start[len] + perLength[len];
  std::uint16_t sorted[288];
  {
    unsigned next[kMaxBits + 1];
    std::copy(start, start + kMaxBits + 1, next);
    for (unsigned s = 0; s < count; ++s)
      if (lengths[s]) sorted[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }

  const unsigned rootBits = std::min(root, maxLen);
  const unsigned rootSize = 1u << rootBits;
  table.rootBits = rootBits;
  // The one code of one bit leaves the other root entry without a code.
  if (left > 0) table.e[0] = table.e[1] = Entry{0, 1, kOpInvalid};

  // Codes that fit the root. The codes of up to len bits are first laid out in a table of
  // 2^len entries; a copy of it behind itself makes the table of len + 1 bits, in which each
  // code of that length takes its one entry. Entries that belong to no code yet are copied
  // unread: they lie under longer codes and get their sub-table links at the end.
  unsigned code = 0;
  unsigned k = 0;
  for (unsigned len = 1; len <= rootBits; ++len, code <<= 1) {
    if (len > 1) std::memcpy(&table.e[1u << (len - 1)], &table.e[0], sizeof(Entry) << (len - 1));
    for (const unsigned end = start[len + 1]; k < end; ++k, ++code)
      table.e[ReverseBits(code, len)] = Coded(meaning[sorted[k]], len);
  }
  if (maxLen == rootBits) return Build::Ok;

  // Longer codes: one sub-table per root prefix, placed after the root in prefix order.
  // `code` is the next code at `len` bits.
  const unsigned total = start[maxLen + 1];
  std::size_t offset = rootSize;
  unsigned len = rootBits + 1;
  while (k < total) {
    code <<= lengths[sorted[k]] - len;
    len = lengths[sorted[k]];
    // The codes under this prefix run from k to groupEnd; the last is the longest.
    const unsigned prefix = code >> (len - rootBits);
    unsigned groupEnd = k + 1, groupCode = code, groupLen = len;
    for (; groupEnd < total; ++groupEnd) {
      const unsigned nextLen = lengths[sorted[groupEnd]];
      groupCode = (groupCode + 1) << (nextLen - groupLen);
      groupLen = nextLen;
      if (groupCode >> (groupLen - rootBits) != prefix) break;
    }
    const unsigned depth = lengths[sorted[groupEnd - 1]] - rootBits;
    if (offset + (std::size_t{1} << depth) > N) return Build::Bad;  // cannot happen for a complete code
    table.e[ReverseBits(prefix, rootBits)] = Entry{static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(rootBits),
                                                   static_cast<std::uint8_t>(kOpSub + depth)};
    Entry* sub = &table.e[offset];
    for (; k < groupEnd; ++k, ++code) {
      code <<= lengths[sorted[k]] - len;
      len = lengths[sorted[k]];
      const Entry entry = Coded(meaning[sorted[k]], len);
      const unsigned rest = len - rootBits;
      for (unsigned i = ReverseBits(code & ((1u << rest) - 1), rest); i < (1u << depth); i += 1u << rest) sub[i] = entry;
    }
    offset += std::size_t{1} << depth;
  }
  return Build::Ok;
}

struct FixedTables {
  Table<kLitTableSize> lit;
  Table<kDistTableSize> dist;
};

FixedTables MakeFixed(bool wide) {
  FixedTables t;
  std::uint8_t lengths[288];
  for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  BuildDecodeTable(lengths, 288, MeaningsFor(wide).lit.data(), kLitRoot, false, t.lit);
  std::fill(lengths, lengths + 32, std::uint8_t{5});
  BuildDecodeTable(lengths, 32, MeaningsFor(wide).dist.data(), kDistRoot, false, t.dist);
  return t;
}

const FixedTables& FixedFor(bool wide) {
  static const FixedTables narrow = MakeFixed(false);
  static const FixedTables wideTables = MakeFixed(true);
  return wide ? wideTables : narrow;
}

template <std::size_t N>
inline Entry Lookup(const Table<N>& t, std::uint64_t bits) {
  Entry e = t.e[bits & ((1u << t.rootBits) - 1)];
  if (e.op >= kOpSub) e = t.e[e.value + ((bits >> t.rootBits) & ((1u << (e.op - kOpSub)) - 1))];
  return e;
}

class Decoder {
 public:
  Decoder(std::string_view input, const InflateOptions& options)
      : begin_(reinterpret_cast<const std::uint8_t*>(input.data())),
        p_(begin_),
        end_(begin_ + input.size()),
        options_(options),
        meanings_(MeaningsFor(options.wideWindow)) {
    // A caller that knows the decoded size gets an output area of that size, but never more
    // than the input can decode to (a match of 258 bytes takes two bits at least); otherwise
    // the area starts at four times the input and doubles. The area is only reserved here:
    // its bytes are sized (and so zeroed) a step at a time just ahead of the decoding, so
    // that a large hint costs neither a pass over memory nor pages that are never written.
    const std::size_t most = input.size() > (std::size_t{1} << 40) ? input.size() : input.size() * 1032 + 258;
    std::size_t first = options.expectedSize ? std::min(options.expectedSize, most)
                                             : std::max<std::size_t>(input.size() * 4, 256);
    first = std::min(first, options.maxOutput);
    out_.reserve(first + kSlack);
    cap_ = std::min(first + kSlack, kSizeStep);
    out_.resize(cap_);
  }

  InflateError Run() {
    for (;;) {
      Refill();
      const unsigned last = GetBits(1);
      const unsigned type = GetBits(2);
      if (Overrun()) return InflateError::Truncated;
      if (type < 3) ++blocks_[type];
      InflateError e;
      switch (type) {
        case 0: e = Stored(); break;
        case 1: {
          const FixedTables& f = FixedFor(options_.wideWindow);
          e = Codes(f.lit, f.dist);
          break;
        }
        case 2: e = Dynamic(); break;
        default: return InflateError::ReservedBlockType;
      }
      if (e != InflateError::None) return e;
      if (last) return InflateError::None;
    }
  }

  // The decoded bytes so far.
  std::string TakeOutput() {
    out_.resize(pos_);
    return std::move(out_);
  }

  const std::array<std::uint32_t, 3>& Blocks() const { return blocks_; }

  // Input bytes used up to the byte that holds the last bit read.
  std::size_t Consumed() const { return static_cast<std::size_t>(p_ - begin_) - UnreadBytes(); }

  // Bytes after the end of the deflate data (whole bytes left in the bit buffer come first).
  std::string_view Rest() const {
    const std::size_t at = Consumed();
    return std::string_view(reinterpret_cast<const char*>(begin_) + at, static_cast<std::size_t>(end_ - begin_) - at);
  }

 private:
  // Room kept behind the output so that matches can be copied sixteen bytes at a time.
  static constexpr std::size_t kSlack = 16;
  // How far ahead of the decoding the output is sized.
  static constexpr std::size_t kSizeStep = std::size_t{64} << 10;
  // What a symbol decoded without bound tests may use at most (see Codes).
  static constexpr std::size_t kMaxLength = 258;
  static constexpr std::size_t kFastInput = 32;
  static constexpr std::size_t kFastOutput = 3 + kMaxLength + kSlack;

  std::size_t UnreadBytes() const { return bits_ < padBits_ ? 0 : (bits_ - padBits_) / 8; }

  // Fills a bit buffer to at least 56 bits from eight input bytes at `in` (which it moves past
  // the bytes taken).
  static inline void FillFromWord(std::uint64_t& buf, unsigned& bits, const std::uint8_t*& in) {
    std::uint64_t w;
    std::memcpy(&w, in, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    buf |= w << bits;
    in += (63 - bits) >> 3;
    bits |= 56;
  }

  // Fills the bit buffer to at least 56 bits; past the end of the input zero bytes are fed and
  // counted, so that reading them shows as an overrun.
  inline void Refill() {
    if (end_ - p_ >= 8) {
      FillFromWord(buf_, bits_, p_);
      return;
    }
    while (bits_ < 56) {
      if (p_ < end_) {
        buf_ |= std::uint64_t{*p_++} << bits_;
      } else {
        padBits_ += 8;
      }
      bits_ += 8;
    }
  }

  inline bool Overrun() const { return bits_ < padBits_; }

  inline unsigned GetBits(unsigned n) {
    const unsigned v = static_cast<unsigned>(buf_ & ((std::uint64_t{1} << n) - 1));
    buf_ >>= n;
    bits_ -= n;
    return v;
  }

  inline void Drop(unsigned n) {
    buf_ >>= n;
    bits_ -= n;
  }

  // Makes room for n more output bytes (plus the copy slack): the sized part grows by a step
  // at least, and the reserved area behind it by doubling. The sized part never passes the
  // caller's bound plus the slack, which the unchecked decoding relies on.
  inline bool Reserve(std::size_t n) {
    if (pos_ + n + kSlack <= cap_) return true;
    if (n > options_.maxOutput || pos_ > options_.maxOutput - n) return false;
    const std::size_t need = pos_ + n + kSlack;
    const std::size_t bound = options_.maxOutput + kSlack;
    if (need > out_.capacity()) out_.reserve(std::min(std::max(out_.capacity() * 2, need), bound));
    cap_ = std::min({std::max(need, cap_ + kSizeStep), out_.capacity(), bound});
    out_.resize(cap_);
    return true;
  }

  InflateError Stored() {
    Drop(bits_ & 7);
    Refill();
    const unsigned len = GetBits(16);
    const unsigned nlen = GetBits(16);
    if (Overrun()) return InflateError::Truncated;
    if ((len ^ 0xFFFFu) != nlen) return InflateError::StoredLengthMismatch;
    if (!Reserve(len)) return InflateError::OutputLimit;
    char* o = out_.data();
    std::size_t left = len;
    // Whole bytes already in the bit buffer come first.
    while (left > 0 && bits_ - padBits_ >= 8) {
      o[pos_++] = static_cast<char>(GetBits(8));
      --left;
    }
    if (left == 0) return InflateError::None;
    // The buffer is empty of real bytes now; anything above it was read ahead from p_.
    const std::size_t avail = static_cast<std::size_t>(end_ - p_);
    const std::size_t n = std::min(left, avail);
    std::memcpy(o + pos_, p_, n);
    pos_ += n;
    p_ += n;
    buf_ = 0;
    bits_ = padBits_ = 0;
    return n < left ? InflateError::Truncated : InflateError::None;
  }

  InflateError Dynamic() {
    Refill();
    const unsigned hlit = GetBits(5) + 257;
    const unsigned hdist = GetBits(5) + 1;
    const unsigned hclen = GetBits(4) + 4;
    if (hlit > 286 || (hdist > 30 && !options_.wideWindow)) return InflateError::BadCodeLengths;
    std::uint8_t clens[19] = {};
    for (unsigned i = 0; i < hclen; ++i) {
      if (bits_ < 3) Refill();
      clens[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(GetBits(3));
    }
    if (Overrun()) return InflateError::Truncated;
    if (BuildDecodeTable(clens, 19, meanings_.codeLen.data(), kCodeLenRoot, false, codeLenTable_) != Build::Ok)
      return InflateError::BadCodeLengths;

    std::uint8_t lens[286 + 32];
    const unsigned total = hlit + hdist;
    unsigned i = 0;
    // The bit buffer lives in locals here: a store into `lens` could otherwise alias it.
    std::uint64_t buf = buf_;
    unsigned bits = bits_, pad = padBits_;
    const std::uint8_t* in = p_;
    const std::uint8_t* const end = end_;
    const Table<kCodeLenTableSize>& table = codeLenTable_;
    const auto leave = [&](InflateError e) {
      buf_ = buf;
      bits_ = bits;
      p_ = in;
      return e;
    };
    const auto take = [&](unsigned n) {
      const unsigned v = static_cast<unsigned>(buf & ((std::uint64_t{1} << n) - 1));
      buf >>= n;
      bits -= n;
      return v;
    };
    while (i < total) {
      if (end - in >= 8) {
        FillFromWord(buf, bits, in);
      } else {
        leave(InflateError::None);
        Refill();
        buf = buf_;
        bits = bits_;
        pad = padBits_;
        in = p_;
      }
      const Entry e = Lookup(table, buf);
      take(e.len);
      if (bits < pad) return leave(InflateError::Truncated);
      unsigned repeat;
      std::uint8_t value = 0;
      if (e.value < 16) {
        lens[i++] = static_cast<std::uint8_t>(e.value);
        continue;
      } else if (e.value == 16) {
        if (i == 0) return leave(InflateError::BadCodeLengths);
        value = lens[i - 1];
        repeat = 3 + take(2);
      } else if (e.value == 17) {
        repeat = 3 + take(3);
      } else {
        repeat = 11 + take(7);
      }
      if (bits < pad) return leave(InflateError::Truncated);
      if (repeat > total - i) return leave(InflateError::BadCodeLengths);
      std::memset(lens + i, value, repeat);
      i += repeat;
    }
    leave(InflateError::None);
    if (lens[256] == 0) return InflateError::BadCodeLengths;  // no end-of-block code
    if (BuildDecodeTable(lens, hlit, meanings_.lit.data(), kLitRoot, true, litTable_) != Build::Ok)
      return InflateError::BadCodeLengths;
    if (BuildDecodeTable(lens + hlit, hdist, meanings_.dist.data(), kDistRoot, true, distTable_) == Build::Bad)
      return InflateError::BadCodeLengths;
    return Codes(litTable_, distTable_);
  }

  // An entry that is no code, found by looking at bits past the end of the input, tells of a
  // cut stream rather than a wrong one.
  InflateError Invalid(const Entry& e) const {
    return bits_ < padBits_ + e.len ? InflateError::Truncated : InflateError::InvalidCode;
  }

  // Copies a match of `length` bytes from `distance` back; the output has room for it and
  // the copy slack behind it, which the word copies may overwrite.
  static inline void CopyMatch(char* to, std::size_t distance, std::size_t length) {
    const char* from = to - distance;
    if (distance >= 16) {
      // Chunks of sixteen never overlap their source.
      for (std::size_t k = 0; k < length; k += 16) std::memcpy(to + k, from + k, 16);
    } else if (distance >= 8) {
      for (std::size_t k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
    } else if (distance == 1) {
      std::memset(to, *from, length);
    } else {
      // The first period bytes one at a time; the period, a multiple of the distance and at
      // least eight, then lets each word repeat the bytes a period before it.
      const std::size_t period = distance * ((8 + distance - 1) / distance);
      std::size_t k = 0;
      for (; k < period && k < length; ++k) to[k] = from[k];
      for (; k < length; k += 8) std::memcpy(to + k, to + k - period, 8);
    }
  }

  // The symbols of a fixed or dynamic block up to its end code. The bit buffer and the
  // positions live in locals here: a store into the output could otherwise alias them, and
  // they would be read back from memory after every byte.
  InflateError Codes(const Table<kLitTableSize>& lit, const Table<kDistTableSize>& dist) {
    const bool wide = options_.wideWindow;
    const Entry* const litTable = lit.e.data();
    const Entry* const distTable = dist.e.data();
    const unsigned litRoot = lit.rootBits, distRoot = dist.rootBits;
    const std::uint64_t litMask = (std::uint64_t{1} << litRoot) - 1, distMask = (std::uint64_t{1} << distRoot) - 1;
    std::uint64_t buf = buf_;
    unsigned bits = bits_, pad = padBits_;
    const std::uint8_t* in = p_;
    const std::uint8_t* const end = end_;
    std::size_t pos = pos_, cap = cap_;
    char* out = out_.data();

    const auto save = [&] {
      buf_ = buf;
      bits_ = bits;
      padBits_ = pad;
      p_ = in;
      pos_ = pos;
    };
    const auto load = [&] {
      buf = buf_;
      bits = bits_;
      pad = padBits_;
      in = p_;
      pos = pos_;
      cap = cap_;
      out = out_.data();
    };
    const auto refill = [&]() __attribute__((always_inline)) {
      if (end - in >= 8) {
        FillFromWord(buf, bits, in);
      } else {
        save();
        Refill();
        load();
      }
    };
    const auto room = [&](std::size_t n) __attribute__((always_inline)) {
      if (pos + n + kSlack <= cap) return true;
      save();
      const bool ok = Reserve(n);
      load();
      return ok;
    };
    const auto look = [](const Entry* t, std::uint64_t mask, unsigned root, std::uint64_t b) __attribute__((always_inline)) {
      Entry e = t[b & mask];
      if (e.op >= kOpSub) e = t[e.value + ((b >> root) & ((1u << (e.op - kOpSub)) - 1))];
      return e;
    };

    // One symbol, and a match's distance with it. Checked, every bit read is tested against
    // the input's end and every byte against the output's room. Unchecked, neither test is
    // needed: the input holds kFastInput bytes more (the four refills a symbol may take) and
    // the output kFastOutput bytes of room (three literals and a match), so the reads stay
    // inside the input and the writes inside the sized output, within the caller's bound.
    // Padding bits are only fed at the input's end, so there are none in the unchecked case.
    InflateError result = InflateError::None;
    const auto step = [&](auto checked) __attribute__((always_inline)) {
      constexpr bool kChecked = decltype(checked)::value;
      const auto fill = [&]() __attribute__((always_inline)) {
        if constexpr (kChecked) refill();
        else FillFromWord(buf, bits, in);
      };
      const auto stop = [&](InflateError e) {
        save();
        result = e;
        return true;
      };
      // A length's or distance's value: its base and the extra bits above its code, which are
      // dropped together.
      const auto take = [&](const Entry& x) __attribute__((always_inline)) {
        const std::uint64_t taken = buf;
        buf >>= x.len;
        bits -= x.len;
        return x.value + static_cast<std::size_t>((taken & ((std::uint64_t{1} << x.len) - 1)) >> x.op);
      };
      fill();
      Entry e = look(litTable, litMask, litRoot, buf);
      if (e.op == kOpLiteral) {
        // Up to three literals from one refill of 56 bits: each code takes 15 at most.
        for (int k = 0;; ++k) {
          buf >>= e.len;
          bits -= e.len;
          if constexpr (kChecked) {
            if (bits < pad) return stop(InflateError::Truncated);
            if (!room(1)) return stop(InflateError::OutputLimit);
          }
          out[pos++] = static_cast<char>(e.value);
          if (k == 2) break;
          e = look(litTable, litMask, litRoot, buf);
          if (e.op != kOpLiteral) break;
        }
        if (e.op == kOpLiteral) return false;
        // The bits of e stay the lowest ones; the refill adds above them.
        fill();
      }
      if (e.op == kOpEnd) {
        buf >>= e.len;
        bits -= e.len;
        return stop(bits < pad ? InflateError::Truncated : InflateError::None);
      }
      if (e.op == kOpInvalid) return stop(Invalid(e));
      // A length: its code and extra bits (20 at most), then the distance's (28 at most) fit
      // in the 56 bits of a refill.
      std::size_t length = take(e);
      if (wide && length == 258) {
        if (bits < 16) fill();
        length = static_cast<std::size_t>(buf & 0xFFFF) + 3u;
        buf >>= 16;
        bits -= 16;
      }
      if (bits < 32) fill();
      const Entry d = look(distTable, distMask, distRoot, buf);
      if (d.op == kOpInvalid) return stop(Invalid(d));
      const std::size_t distance = take(d);
      if constexpr (kChecked) {
        if (bits < pad) return stop(InflateError::Truncated);
      }
      if (distance > pos) return stop(InflateError::DistanceTooFar);
      if (kChecked || length > kMaxLength) {
        if (!room(length)) return stop(InflateError::OutputLimit);
      }
      CopyMatch(out + pos, distance, length);
      pos += length;
      return false;
    };

    for (;;) {
      while (end - in >= static_cast<std::ptrdiff_t>(kFastInput) && cap - pos >= kFastOutput)
        if (step(std::false_type{})) return result;
      if (step(std::true_type{})) return result;
    }
  }

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::uint64_t buf_ = 0;
  unsigned bits_ = 0;
  unsigned padBits_ = 0;
  const InflateOptions& options_;
  const Meanings& meanings_;
  // The output area, longer than the output by the copy slack at least.
  std::string out_;
  std::size_t cap_ = 0;
  std::size_t pos_ = 0;
  Table<kLitTableSize> litTable_;
  Table<kDistTableSize> distTable_;
  Table<kCodeLenTableSize> codeLenTable_;
  std::array<std::uint32_t, 3> blocks_{};
};

}  // namespace

InflateResult Inflate(std::string_view deflateData, const InflateOptions& options) {
  Decoder d(deflateData, options);
  InflateResult r;
  r.error = d.Run();
  r.blocks = d.Blocks();
  r.consumed = d.Consumed();
  r.data = d.TakeOutput();
  return r;
}

InflateResult InflateZlib(std::string_view zlibStream, const InflateOptions& options) {
  InflateResult r;
  if (zlibStream.size() < 2) {
    r.error = InflateError::Truncated;
    return r;
  }
  const unsigned cmf = static_cast<unsigned char>(zlibStream[0]);
  const unsigned flg = static_cast<unsigned char>(zlibStream[1]);
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 32) != 0) {
    r.error = InflateError::BadHeader;
    return r;
  }
  Decoder d(zlibStream.substr(2), options);
  r.error = d.Run();
  r.blocks = d.Blocks();
  r.consumed = 2 + d.Consumed();
  if (r.ok()) {
    const std::string_view rest = d.Rest();
    r.data = d.TakeOutput();
    if (rest.size() < 4) {
      r.checksum = Checksum::Missing;
      r.consumed += rest.size();
    } else {
      std::uint32_t stored = 0;
      for (int i = 0; i < 4; ++i) stored = (stored << 8) | static_cast<unsigned char>(rest[i]);
      r.checksum = stored == Adler32(r.data) ? Checksum::Verified : Checksum::Mismatch;
      r.consumed += 4;
    }
  } else {
    r.data = d.TakeOutput();
  }
  return r;
}

std::string_view InflateErrorText(InflateError error) {
  switch (error) {
    case InflateError::None: return "";
    case InflateError::Truncated: return "dati compressi troncati";
    case InflateError::ReservedBlockType: return "dati compressi danneggiati: tipo di blocco riservato";
    case InflateError::StoredLengthMismatch: return "dati compressi danneggiati: lunghezza del blocco non valida";
    case InflateError::BadCodeLengths: return "dati compressi danneggiati: codici non validi";
    case InflateError::InvalidCode: return "dati compressi danneggiati: codice non valido";
    case InflateError::DistanceTooFar: return "dati compressi danneggiati: distanza oltre l'inizio";
    case InflateError::OutputLimit: return "dati decompressi oltre il limite consentito";
    case InflateError::BadHeader: return "dati compressi danneggiati: intestazione non valida";
  }
  return "dati compressi danneggiati";
}

std::uint32_t Adler32(std::string_view bytes, std::uint32_t adler) {
  constexpr std::uint32_t kMod = 65521;
  // 5552 is the longest run whose sums cannot overflow 32 bits before the reduction.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (n > 0) {
    const std::size_t run = std::min(n, kRun);
    std::size_t i = 0;
    // Sixteen bytes at a time: b gains 16 times a and the bytes weighted 16 down to 1, a gains
    // their sum; over a run, each block's sum also counts 16 times for every later block. The
    // weighted part is kept as the sums of each of the sixteen byte positions (even and odd
    // ones in 16-bit lanes, which 128 blocks cannot overflow) and weighted once per 128 blocks.
#if defined(__SSE2__)
    if (const std::size_t blocks = run / 16) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i lowBytes = _mm_set1_epi16(0xFF);
      const __m128i weightsEven = _mm_setr_epi16(16, 14, 12, 10, 8, 6, 4, 2);
      const __m128i weightsOdd = _mm_setr_epi16(15, 13, 11, 9, 7, 5, 3, 1);
      __m128i sums = zero, earlier = zero, weighted = zero;
      for (std::size_t t = 0; t < blocks;) {
        __m128i even = zero, odd = zero;
        for (const std::size_t stop = std::min(blocks, t + 128); t < stop; ++t) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * t));
          earlier = _mm_add_epi32(earlier, sums);
          sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
          even = _mm_add_epi16(even, _mm_and_si128(v, lowBytes));
          odd = _mm_add_epi16(odd, _mm_srli_epi16(v, 8));
        }
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(even, weightsEven));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(odd, weightsOdd));
      }
      const auto total = [](__m128i x) {
        alignas(16) std::uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), x);
        return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
      };
      const std::uint64_t bytesDone = 16 * blocks;
      b = static_cast<std::uint32_t>((b + bytesDone * a + 16 * total(earlier) + total(weighted)) % kMod);
      a += static_cast<std::uint32_t>(total(sums));
      i = bytesDone;
    }
#else
    for (; i + 16 <= run; i += 16) {
      std::uint32_t sum = 0, weighted = 0;
      for (unsigned k = 0; k < 16; ++k) {
        sum += p[i + k];
        weighted += (16 - k) * std::uint32_t{p[i + k]};
      }
      b += 16 * a + weighted;
      a += sum;
    }
#endif
    for (; i < run; ++i) {
      a += p[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
    p += run;
    n -= run;
  }
  return (b << 16) | a;
}

}  // namespace pdf::codecs
