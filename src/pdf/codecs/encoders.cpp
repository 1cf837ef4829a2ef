// The RunLength, LZW and ASCII85 stream encoders.
#include <algorithm>
#include <array>
#include <cstdint>

#include "pdf/codecs/filters.h"

namespace pdf::codecs {

void EncodeRunLength(std::string& data) {
  const std::string_view in(data);
  const std::size_t n = in.size();
  std::string out;
  out.reserve(n + n / 128 + 2);
  std::size_t i = 0;
  while (i < n) {
    if (i + 1 < n && in[i] == in[i + 1]) {
      // A repeat run of 2..128 equal bytes: 257 - count, then the byte.
      std::size_t d = 2;
      while (d < 128 && i + d < n && in[i + d] == in[i]) ++d;
      out.push_back(static_cast<char>(257 - d));
      out.push_back(in[i]);
      i += d;
    } else {
      // A literal run up to the next pair of equal bytes, at most 128 bytes: count - 1, bytes.
      std::size_t d = 1;
      while (d < 128 && i + d < n && !(i + d + 1 < n && in[i + d] == in[i + d + 1])) ++d;
      out.push_back(static_cast<char>(d - 1));
      out.append(in.substr(i, d));
      i += d;
    }
  }
  out.push_back(static_cast<char>(128));
  data = std::move(out);
}

namespace {

// Codes packed most significant bit first.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}
  void Put(unsigned code, unsigned width) {
    acc_ = (acc_ << width) | code;
    n_ += width;
    while (n_ >= 8) {
      n_ -= 8;
      out_.push_back(static_cast<char>(acc_ >> n_));
    }
    acc_ &= (1u << n_) - 1;
  }
  void Finish() {
    if (n_) out_.push_back(static_cast<char>(acc_ << (8 - n_)));
    n_ = 0;
  }

 private:
  std::string& out_;
  std::uint32_t acc_ = 0;
  unsigned n_ = 0;
};

}  // namespace

void EncodeLzw(std::string& data, unsigned level) {
  constexpr unsigned kClear = 256, kEnd = 257;
  const unsigned maxWidth = 9 + std::min(level, kLzwMaxLevel);
  const unsigned maxCode = (1u << maxWidth) - 1;
  // Open addressing over (prefix code, byte); 8192 slots for at most 3838 strings.
  constexpr unsigned kSlots = 8192;
  std::array<std::uint32_t, kSlots> key{};   // (prefix << 8 | byte) + 1, 0 for a free slot
  std::array<std::uint16_t, kSlots> value{};
  const auto slotOf = [&](std::uint32_t k) {
    unsigned h = (k * 2654435761u) >> 19;
    while (key[h] != 0 && key[h] != k + 1) h = (h + 1) & (kSlots - 1);
    return h;
  };

  const std::string_view in(data);
  std::string out;
  out.reserve(in.size() + in.size() / 2 + 8);
  CodeWriter w(out);
  unsigned width = 9;
  unsigned last = maxCode;  // so that the first step writes a clear code
  if (in.empty()) {
    w.Put(kClear, width);
    w.Put(kEnd, width);
    w.Finish();
    data = std::move(out);
    return;
  }
  unsigned current = static_cast<unsigned char>(in[0]);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (last == maxCode) {
      w.Put(kClear, width);
      key.fill(0);
      last = kEnd;
      width = 9;
    }
    const bool atEnd = i + 1 == in.size();
    const unsigned b = atEnd ? 0 : static_cast<unsigned char>(in[i + 1]);
    const std::uint32_t k = (current << 8) | b;
    unsigned slot = 0;
    if (!atEnd) {
      slot = slotOf(k);
      if (key[slot] != 0) {
        current = value[slot];
        continue;
      }
    }
    // A new string: its code is the next one; the current string's code is written.
    ++last;
    if (!atEnd) {
      key[slot] = k + 1;
      value[slot] = static_cast<std::uint16_t>(last);
    }
    w.Put(current, width);
    // The reader widens its codes one entry early; the clear code that follows the level's
    // last code is written in the widened width too.
    if (last == 511 || last == 1023 || last == 2047) ++width;
    current = b;
  }
  w.Put(kEnd, width);
  w.Finish();
  data = std::move(out);
}

void EncodeAscii85(std::string& data) {
  const std::string_view in(data);
  std::string out;
  out.reserve(in.size() / 4 * 5 + 8);
  for (std::size_t b = 0; b < in.size(); b += 4) {
    const std::size_t r = std::min<std::size_t>(4, in.size() - b);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | (k < r ? static_cast<unsigned char>(in[b + k]) : 0u);
    if (r == 4 && v == 0) {
      out.push_back('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    out.append(digits, r + 1);
  }
  out += "~>";
  data = std::move(out);
}

}  // namespace pdf::codecs
