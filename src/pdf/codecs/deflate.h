#pragma once
// Deflate encoder of the Flate filter: a whole byte string in, a complete zlib stream out
// (two header bytes, deflate blocks, Adler-32), which strict decoders accept.
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

// Highest level with a row of its own; higher levels compress as this one.
constexpr unsigned kFlateMaxLevel = 5;

// The zlib stream of `input` at `level` (0: fastest that still compresses, 5: smallest).
std::string DeflateZlib(std::string_view input, unsigned level);

// The Flate filter in place: `data` becomes its zlib stream, the same bytes as DeflateZlib
// gives. The stream is written into data's own area as the input is passed, so beside it the
// call keeps a fixed working set of about a megabyte; the area may stay longer than the
// stream. Only a stream longer than the area's capacity (input that does not compress) makes
// it move once, to an area of the stream's size.
void EncodeFlate(std::string& data, unsigned level);

}  // namespace pdf::codecs
