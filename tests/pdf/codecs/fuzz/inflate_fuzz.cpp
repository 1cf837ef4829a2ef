// Fuzz target of inflate: any bytes, raw or in the zlib form, must decode or be refused with
// an error, never read or write outside the input, a table or the output, and never pass the
// output bound. The first byte picks the form, the bound and the size hint.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/codecs/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  pdf::codecs::InflateOptions options;
  options.maxOutput = (mode & 4) ? std::size_t{1} << (mode >> 4) : std::size_t{1} << 24;
  options.wideWindow = (mode & 2) != 0;
  // A hint from 17 bytes to half a megabyte, below or above the bound and the real size.
  if (mode & 8) options.expectedSize = (std::size_t{1} << ((mode >> 4) + 4)) | 1;
  const pdf::codecs::InflateResult r =
      (mode & 1) ? pdf::codecs::InflateZlib(bytes, options) : pdf::codecs::Inflate(bytes, options);
  if (r.data.size() > options.maxOutput) __builtin_trap();
  if (r.consumed > bytes.size()) __builtin_trap();
  if (r.ok() == pdf::codecs::InflateErrorText(r.error).empty()) return 0;
  __builtin_trap();
}
