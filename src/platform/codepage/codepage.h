#pragma once
// Single-byte code pages (1252 and its kin) <-> Unicode (UTF-8), for the UI boundary.
// Record data stays in code page 1252 bytes everywhere else.
#include <string>
#include <string_view>

namespace platform {

// Code page 1252 bytes to UTF-8. Bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, as the platform's converter does.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to code page 1252 bytes; a character that 1252 cannot hold becomes '?'.
// Malformed UTF-8 sequences also become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// One code page 1252 byte to its Unicode code point.
char32_t Cp1252ToUnicode(unsigned char byte);

// Upper case within code page 1252: letters whose capital 1252 holds are mapped
// (a-z, the accented Latin letters, oe, s caron, z caron, y diaeresis); every other byte,
// including the sharp s and the micro sign, stays as it is. Length never changes.
std::string Cp1252ToUpper(std::string_view bytes);

}  // namespace platform
