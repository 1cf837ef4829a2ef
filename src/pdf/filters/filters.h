#pragma once
// Stream filters of the PDF writer. Data is a byte string (one char per byte); every
// encoder replaces it with its output in place. The writer asks for a filter chain once per
// stream through ApplyStreamFilters, so new encoders slot in here without touching callers.
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::filters {

// Filter bits of a filter word (bits 0-7); the level sits in bits 8-11.
enum FilterBit : std::uint32_t {
  kRunLength = 1,
  kFlate = 2,
  kLzw = 4,
  kAscii85 = 8,
  kAsciiHex = 16,
};

// Stream kinds: which filter word of the document applies.
enum class StreamKind : std::uint8_t { Content = 0, Image = 1, EmbeddedFile = 2 };

// The filters the document chose for one kind of stream.
struct FilterChoice {
  std::uint32_t bits = 0;  // FilterBit values, low byte only
  std::uint8_t level = 0;  // 0..15, read by the deflate and LZW encoders
};

// Splits a filter word into its bits and level; other bits are ignored.
FilterChoice FilterChoiceFromWord(std::uint32_t word);

// Each byte becomes two upper-case hexadecimal digits, high nibble first; no end marker.
void EncodeAsciiHex(std::string& data);
std::string AsciiHexText(std::string_view bytes);

// Runs the chain for one stream and returns the /Filter names, in decoding order, each
// followed by one blank (empty: no filter). `presetFilters` names filters the caller has
// already applied ("" for raw data); "none" leaves the data untouched and returns "none".
// The binary filters run only on raw data; the text filters run after them in any case.
// Filters whose encoder is not available yet are skipped and not named.
std::string ApplyStreamFilters(std::string& data, std::string_view presetFilters,
                               FilterChoice choice, bool pdfaMode);

}  // namespace pdf::filters
