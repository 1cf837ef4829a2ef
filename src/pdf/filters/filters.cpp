#include "pdf/filters/filters.h"

namespace pdf::filters {

FilterChoice FilterChoiceFromWord(std::uint32_t word) {
  return FilterChoice{word & 255u, static_cast<std::uint8_t>((word & 3840u) / 256u)};
}

std::string AsciiHexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.resize(bytes.size() * 2);
  std::size_t j = 0;
  for (unsigned char c : bytes) {
    out[j++] = kDigits[c >> 4];
    out[j++] = kDigits[c & 15];
  }
  return out;
}

void EncodeAsciiHex(std::string& data) { data = AsciiHexText(data); }

std::string ApplyStreamFilters(std::string& data, std::string_view presetFilters,
                               FilterChoice choice, bool pdfaMode) {
  if (presetFilters == "none") return "none";
  std::string names(presetFilters);
  if (names.empty()) {
    // Binary filters (run-length, deflate, LZW) come with their own encoders; until then
    // raw data stays raw and no name is written for them.
    (void)pdfaMode;
  }
  if (choice.bits & kAsciiHex) {
    EncodeAsciiHex(data);
    names = "/ASCIIHexDecode " + names;
  }
  return names;
}

}  // namespace pdf::filters
