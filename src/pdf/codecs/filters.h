#pragma once
// Stream filters of the PDF writer. Data is a byte string (one char per byte); every
// encoder replaces it with its output in place. The writer asks for a filter chain once per
// stream through ApplyStreamFilters, so new encoders slot in here without touching callers.
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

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

// Highest LZW level with a code width of its own (9 + level bits); higher levels act as it.
constexpr unsigned kLzwMaxLevel = 3;

// The stream encoders; each replaces `data` with its output.
// RunLength: repeat runs of 2..128 equal bytes, literal runs of 1..128 bytes, end byte 128.
void EncodeRunLength(std::string& data);
// LZW with 9..(9 + level) bit codes, early change 1 (the filter's default), clear code first.
void EncodeLzw(std::string& data, unsigned level);
// ASCII85: groups of four bytes as five digits ("z" for a zero group), end marker "~>".
void EncodeAscii85(std::string& data);
// ASCIIHex of a stream: the hexadecimal text with the end marker ">".
void EncodeAsciiHex(std::string& data);
// Each byte as two upper-case hexadecimal digits, high nibble first, no end marker (the /ID).
std::string AsciiHexText(std::string_view bytes);

// Runs the chain for one stream and returns the /Filter names, in decoding order, each
// followed by one blank (empty: no filter). `presetFilters` names filters the caller has
// already applied ("" for raw data); "none" leaves the data untouched and returns "none".
// The binary filters run only on raw data; the text filters run after them in any case.
// Data of fewer than two bytes is left as it is and gets no filter name.
std::string ApplyStreamFilters(std::string& data, std::string_view presetFilters,
                               FilterChoice choice, bool pdfaMode);

}  // namespace pdf::codecs
