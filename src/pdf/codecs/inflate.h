#pragma once
// Inflate: decodes deflate data (raw, or inside a zlib stream as /FlateDecode streams hold it)
// held whole in memory. Every fault of the data ends the decoding with an error; nothing is
// guessed and no table of an earlier block is reused.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

enum class InflateError : std::uint8_t {
  None = 0,
  Truncated,             // the input ends before the final block is complete
  ReservedBlockType,     // block type 3
  StoredLengthMismatch,  // a stored block whose NLEN is not the complement of LEN
  BadCodeLengths,        // a dynamic block's codes are over-subscribed, incomplete or malformed
  InvalidCode,           // bits that are no code of the block, or a symbol with no meaning
  DistanceTooFar,        // a distance that reaches before the first output byte
  OutputLimit,           // the output would pass the caller's bound
  BadHeader,             // zlib form: a header that is no deflate zlib header
};

// The Adler-32 trailer of the zlib form. A missing or differing trailer does not make the
// result an error: files with a cut trailer are common and their data is whole.
enum class Checksum : std::uint8_t {
  NotChecked,  // raw form, or the decoding failed
  Verified,
  Missing,     // fewer than four bytes follow the final block
  Mismatch,
};

struct InflateOptions {
  std::size_t maxOutput = std::size_t{1} << 31;  // more output than this is refused
  std::size_t expectedSize = 0;  // the decoded size where the caller knows it (a hint: it
                                 // sizes the output area, up to what the input can give)
  bool wideWindow = false;  // the 64 KiB variant: distance codes 30 and 31, long-length symbol 285
};

struct InflateResult {
  InflateError error = InflateError::None;
  Checksum checksum = Checksum::NotChecked;
  std::string data;          // the decoded bytes; on error, those decoded before it
  std::size_t consumed = 0;  // input bytes used, up to the byte ending the final block
                             // (zlib form: header and trailer bytes included)
  std::array<std::uint32_t, 3> blocks{};  // blocks met per type: stored, fixed, dynamic
  bool ok() const { return error == InflateError::None; }
};

// Raw deflate data.
InflateResult Inflate(std::string_view deflateData, const InflateOptions& options = {});

// A zlib stream: two header bytes, deflate data, Adler-32 of the output (big-endian).
InflateResult InflateZlib(std::string_view zlibStream, const InflateOptions& options = {});

// A short Italian description ("" for None).
std::string_view InflateErrorText(InflateError error);

// Adler-32 of the bytes, continuing from `adler` (1 to start).
std::uint32_t Adler32(std::string_view bytes, std::uint32_t adler = 1);

}  // namespace pdf::codecs
