#pragma once
// Texts and bytes of the output that depend on no document state: string-literal escapes,
// PDF names, replacing and splitting, hexadecimal bytes and the byte readers of the loaders.
// Numbers depend on the precision and the scale, so NumberText and UnitText are members of
// QuireImpl (quire_impl.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::internal {

inline std::string BoolText(bool b) { return b ? "true" : "false"; }

// The text with the letters a-z in capitals; every other byte as it is.
std::string UpperAscii(std::string_view text);
// The text without the blanks before and after it.
std::string TrimBlanks(std::string_view text);

// The string-literal escapes: backslash, both parentheses, carriage return and line feed.
std::string EscapeText(std::string_view text);

// A byte string as a PDF name (without its "/"): blanks, delimiters, "#" and bytes outside the
// printable range become #xx, so that no name can break the dictionary it stands in.
std::string NameText(std::string_view name);

// Names in the output hold at most 127 bytes (readers warn about longer ones and may cut
// them). The writer puts its resource prefix, at most 8 bytes, before the names a caller
// gives; NameFits tells whether a caller's name still fits with `added` bytes around it.
inline constexpr std::size_t kLongestName = 127;
inline constexpr std::size_t kLongestPrefix = 8;
constexpr bool NameFits(std::string_view name, std::size_t added = kLongestPrefix) {
  return name.size() + added <= kLongestName;
}

// A font family or alias that a caller may give: no byte 0 (no PDF name can hold it),
// nothing that could read as one of the writer's own font resource names, which add a style
// after a comma (",Bold") and a charset after a hyphen ("-238") to a family's name, and short
// enough for the longest of those names to fit.
bool IsFamilyName(std::string_view name);

// A name that can follow "/" in the output as it is: printable, no blanks or delimiters.
bool IsPlainName(std::string_view name);

// A caller's name for a resource of its own (object, pattern, gradient): not empty, plain,
// and short enough to fit behind the resource prefix.
inline bool IsResourceName(std::string_view name) { return !name.empty() && IsPlainName(name) && NameFits(name); }

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        std::int32_t start = 1, std::int32_t count = 2147483647);
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
std::string HexToBytes(std::string_view hex);

// Big- and little-endian readers; empty when the bytes run out or the value does not fit.
std::optional<std::int32_t> ReadBigEndian(std::string_view bytes, std::size_t i, int size,
                                          bool isUnsigned);
std::optional<std::int32_t> ReadLittleEndian(std::string_view bytes, std::size_t i, int size);

}  // namespace pdf::internal
