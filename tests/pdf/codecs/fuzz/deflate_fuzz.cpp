// Fuzz target of the stream encoders: any bytes, at any level, must deflate to a zlib stream
// that inflates back to them with a matching checksum, and go through RunLength, LZW and
// ASCII85 without a read or write outside their data. The first byte picks the levels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/codecs/deflate.h"
#include "pdf/codecs/filters.h"
#include "pdf/codecs/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned level = data[0] & 7;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string z = pdf::codecs::DeflateZlib(input, level);
  const pdf::codecs::InflateResult r = pdf::codecs::InflateZlib(z);
  if (!r.ok() || r.data != input || r.checksum != pdf::codecs::Checksum::Verified || r.consumed != z.size())
    __builtin_trap();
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
