// Fuzz target of the EPS reader: any bytes give either nothing or balanced content (q first,
// Q last, no other q or Q) whose lines hold only numbers, dash arrays and known operators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "pdf/images/fuzz/picture_fuzz.h"
#include "pdf/images/images.h"

namespace {
bool Known(const std::string& op) {
  static const char* const kOps[] = {"m", "l", "c", "v", "y", "k", "K", "g", "G", "J", "j", "w", "M", "d",
                                     "n", "s", "S", "f*", "b*", "B*", "rg", "cm"};
  for (const char* k : kOps)
    if (op == k) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using namespace pdf::images;
  const unsigned option = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const PictureResult r = TranslateEps(bytes, picture_fuzz::Placement(option, 5, 7), picture_fuzz::Number);
  if (!picture_fuzz::Drawn(r)) return 0;
  for (std::size_t i = 1; i + 1 < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    if (l.find_first_not_of("0123456789.+- []abcdfgjklmnsvwyBGJKMS*r") != std::string::npos) std::abort();
    std::istringstream in(l);
    std::string token, last;
    while (in >> token) last = token;
    if (!Known(last)) std::abort();
  }
  return 0;
}
