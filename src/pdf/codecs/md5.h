#pragma once
// MD5 message digest (RFC 1321) of raw bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

// The 16 digest bytes, as a byte string.
std::string Md5(std::string_view bytes);

}  // namespace pdf::codecs
