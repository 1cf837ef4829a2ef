// Fuzz target of the WMF reader: any bytes give balanced content (q first, Q last, no other
// q or Q) made of lines the writer's content takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdf/images/fuzz/picture_fuzz.h"
#include "pdf/images/images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using namespace pdf::images;
  const unsigned option = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const PictureResult r = TranslateWmf(bytes, picture_fuzz::Placement(option, 10, 20), picture_fuzz::Number);
  if (!picture_fuzz::Drawn(r)) return 0;
  for (std::size_t i = 1; i + 1 < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    if (l == "q" || l == "Q" || l.empty() || l.find_first_of("\r\n()<>/%") != std::string::npos) std::abort();
  }
  return 0;
}
