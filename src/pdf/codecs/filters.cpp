/*
 * Turns a packed filter word into a choice, then runs the chosen encoders over one buffer, each
 * reading the previous one's output. The name list grows at the front, so the encoder applied last
 * is decoded first.
 */
#include "pdf/codecs/filters.h"

#include "pdf/codecs/deflate.h"

namespace pdf::codecs {

FilterChoice FilterChoiceFromWord(std::uint32_t word) {
  // Word 1282 (0x502) gives bits 2, Flate, and level 1280 / 256 = 5.
  return FilterChoice{word & 255u, static_cast<std::uint8_t>((word & 3840u) / 256u)};
}

std::string AsciiHexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.resize(bytes.size() * 2);
  std::size_t j = 0;
  // The unsigned type keeps bytes from 128 up from giving a negative table index.
  for (unsigned char c : bytes) {
    out[j++] = kDigits[c >> 4];
    out[j++] = kDigits[c & 15];
  }
  return out;
}

void EncodeAsciiHex(std::string& data) { data = AsciiHexText(data) + ">"; }

std::string ApplyStreamFilters(std::string& data, std::string_view presetFilters,
                               FilterChoice choice, bool pdfaMode) {
  if (presetFilters == "none") return "none";
  std::string names(presetFilters);
  // A stream of no or one byte is written as it is: no filter makes it shorter.
  if (data.size() < 2) return names;
  if (names.empty()) {
    // The bits are not exclusive: RunLength plus Flate yields "/FlateDecode /RunLengthDecode ".
    if (choice.bits & kRunLength) {
      EncodeRunLength(data);
      names = "/RunLengthDecode " + names;
    }
    if (choice.bits & kFlate) {
      EncodeFlate(data, choice.level);
      names = "/FlateDecode " + names;
    }
    // LZW is not allowed in archival (PDF/A) files.
    if ((choice.bits & kLzw) && !pdfaMode) {
      EncodeLzw(data, choice.level);
      names = "/LZWDecode " + names;
    }
  }
  if (choice.bits & kAscii85) {
    EncodeAscii85(data);
    names = "/ASCII85Decode " + names;
  }
  if (choice.bits & kAsciiHex) {
    EncodeAsciiHex(data);
    names = "/ASCIIHexDecode " + names;
  }
  return names;
}

}  // namespace pdf::codecs
