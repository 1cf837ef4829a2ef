// Fuzz target of the stream encoders: any bytes, at any level, must deflate to a zlib stream
// that our inflate and zlib (linked into this target only, as the oracle) both decode back to
// them with a matching checksum, and go through RunLength, LZW and ASCII85 without a read or
// write outside their data. The stream written over its own input (the in-place filter) must be
// the same bytes. The first byte picks the levels; with its bits 3 and 4 set the bytes are first
// spread into a longer input of several chunks whose statistics change from one part to the
// next, so that the encoder splits it into blocks of every kind; with bit 5 set as well the
// spread input is long enough (15 to 75 KB) for the in-place stream to overtake the match window
// and for stored runs to pass a full block.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/codecs/deflate.h"
#include "pdf/codecs/filters.h"
#include "pdf/codecs/inflate.h"

namespace {

// `parts` parts of 1,500 to 1,500 + `longest` bytes, each drawn from its own slice of at most
// `widest` bytes of the data (so from its own byte statistics), some of them copies of an
// earlier part or runs of one byte.
std::string Spread(const std::uint8_t* data, std::size_t size, std::size_t parts, std::size_t longest,
                   std::size_t widest) {
  std::string out;
  std::uint32_t x = 2463534242u ^ static_cast<std::uint32_t>(size);
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (std::size_t part = 0; part < parts && size > 0; ++part) {
    const std::uint8_t kind = data[part % size];
    const std::size_t length = 1500 + next() % longest;
    const std::size_t from = next() % size, span = 1 + next() % std::min(size, widest);
    if (kind % 4 == 0 && !out.empty()) {
      const std::size_t at = next() % out.size();
      out += out.substr(at, length);
    } else if (kind % 4 == 1) {
      out.append(length, static_cast<char>(kind));
    } else {
      for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char>(data[(from + next() % span) % size]));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool spread = (data[0] & 24) == 24, spreadLong = spread && (data[0] & 32);
  // Spread inputs at the three fastest levels only, so that a run stays short.
  const unsigned level = spread ? data[0] % 3 : data[0] & 7;
  const std::string input = spreadLong ? Spread(data + 1, size - 1, 10, 6000, 256)
                            : spread   ? Spread(data + 1, size - 1, 5, 4000, 64)
                                       : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string z = pdf::codecs::DeflateZlib(input, level);
  std::string inPlace = input;
  pdf::codecs::EncodeFlate(inPlace, level);
  if (inPlace != z) __builtin_trap();
  const pdf::codecs::InflateResult r = pdf::codecs::InflateZlib(z);
  if (!r.ok() || r.data != input || r.checksum != pdf::codecs::Checksum::Verified || r.consumed != z.size())
    __builtin_trap();
  std::string back(input.size() + 1, '\0');
  uLongf backSize = static_cast<uLongf>(back.size());
  if (uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, reinterpret_cast<const Bytef*>(z.data()),
                 static_cast<uLong>(z.size())) != Z_OK ||
      backSize != input.size() || back.compare(0, input.size(), input) != 0)
    __builtin_trap();
  if (spread) return 0;
  std::string s = input;
  pdf::codecs::EncodeRunLength(s);
  if (s.empty() || static_cast<unsigned char>(s.back()) != 128) __builtin_trap();
  s = input;
  pdf::codecs::EncodeLzw(s, data[0] >> 4);
  s = input;
  pdf::codecs::EncodeAscii85(s);
  if (s.size() < 2 || s.substr(s.size() - 2) != "~>") __builtin_trap();
  return 0;
}
