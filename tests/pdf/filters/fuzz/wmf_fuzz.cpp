// Fuzz target of the WMF reader: any bytes give balanced content (q first, Q last, no other
// q or Q) made of lines the writer's content takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdf/filters/images.h"

namespace {
std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using namespace pdf::filters;
  const unsigned option = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  PicturePlacement place{10, 20, static_cast<double>(option & 3) * 50, static_cast<double>(option >> 2 & 3) * 40,
                         (option & 16) ? 2.83465 : 1.0};
  const PictureResult r = TranslateWmf(bytes, place, Number);
  if (r.lines.empty()) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  if (r.lines.front() != "q" || r.lines.back() != "Q") std::abort();
  for (std::size_t i = 1; i + 1 < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    if (l == "q" || l == "Q" || l.empty() || l.find_first_of("\r\n()<>/%") != std::string::npos) std::abort();
  }
  return 0;
}
