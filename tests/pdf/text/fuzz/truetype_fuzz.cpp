// Fuzz target of the TrueType metrics reader: any bytes must give metrics or a refusal,
// never a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/text/truetype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto m = pdf::text::ReadTrueType(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (m && m->fontName.empty()) __builtin_trap();  // a font is never accepted without a name
  return 0;
}
