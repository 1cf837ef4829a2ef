/*
 * Digests a byte string in 64-byte blocks, carrying four 32-bit state words from one block to the
 * next. Whole blocks are read straight from the input; the remainder is padded in a local buffer
 * and goes through the same transform. The digest is read from the state only after the padded
 * blocks.
 */
#include "pdf/codecs/md5.h"

#include <bit>
#include <cstring>

namespace pdf::codecs {
namespace {

// One additive constant per step, indexed by the step number, so the order of the entries is part
// of the algorithm.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// One step of a round: b + ((a + f + x + t) rotated left by s); f is the round function's value.
inline std::uint32_t Md5Step(std::uint32_t f, std::uint32_t a, std::uint32_t b, std::uint32_t x, unsigned s,
                             std::uint32_t t) {
  // The additions are unsigned and wrap modulo 2^32, as the algorithm needs.
  return b + std::rotl(a + f + x + t, static_cast<int>(s));
}

// Adds one 64-byte block into the state words.
void Md5Transform(std::uint32_t state[4], const unsigned char* block) {
  std::uint32_t x[16];
  // Words are assembled low byte first by shifts, so the result does not depend on the host's byte
  // order or on the block's alignment.
  for (int k = 0; k < 16; ++k)
    x[k] = std::uint32_t{block[4 * k]} | std::uint32_t{block[4 * k + 1]} << 8 |
           std::uint32_t{block[4 * k + 2]} << 16 | std::uint32_t{block[4 * k + 3]} << 24;
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Four rounds of 16 steps. Each round has its own mixing function and its own order g of reading
  // the words: step 17 is in round 1 and reads word (5 * 17 + 1) % 16 = 6.
  for (unsigned i = 0; i < 64; ++i) {
    std::uint32_t f;
    unsigned g;
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d), g = i; break;
      case 1: f = (d & b) | (~d & c), g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d, g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d), g = (7 * i) % 16; break;
    }
    const std::uint32_t next = Md5Step(f, a, b, x[g], kShift[i / 16][i % 4], kSine[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added to the old state, not stored over it; this chains the blocks.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

std::string Md5(std::string_view bytes) {
  std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t at = 0;
  for (; at + 64 <= n; at += 64) Md5Transform(state, p + at);
  // Room for two blocks: the 0x80 marker and the 8-byte length may not fit behind the remainder.
  // With r = 55 the marker takes byte 55 and the length bytes 56 to 63; with r = 56 a second block
  // is needed.
  unsigned char tail[128] = {};
  const std::size_t r = n - at;
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (r) std::memcpy(tail, p + at, r);
  tail[r] = 0x80;
  const std::size_t blocks = r >= 56 ? 2 : 1;
  const std::uint64_t bitCount = std::uint64_t{n} * 8;
  // The length in bits fills the last eight bytes, low byte first: a 3-byte input stores 24 at
  // tail[56].
  for (int k = 0; k < 8; ++k) tail[blocks * 64 - 8 + k] = static_cast<unsigned char>(bitCount >> (8 * k));
  for (std::size_t b = 0; b < blocks; ++b) Md5Transform(state, tail + 64 * b);
  std::string digest(16, '\0');
  for (int w = 0; w < 4; ++w)
    for (int k = 0; k < 4; ++k) digest[4 * w + k] = static_cast<char>(state[w] >> (8 * k));
  return digest;
}

}  // namespace pdf::codecs
