// Texts and bytes of the output that depend on no document state.
#include "pdf/document/internal/format.h"

#include <algorithm>

namespace pdf::internal {

// Prepares text for the output, judges names, replaces and splits text, and decodes hexadecimal
// digits and binary integers. The functions work byte by byte without a locale, return new values
// and share no state, so they need no order of calls. NameText and IsPlainName apply the same byte
// test, one escaping what the other refuses, so a change to one belongs in both.
std::string UpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t a = text.find_first_not_of(' ');
  // Text that is empty or all blanks ends here, since substr would throw on npos. Tabs and line
  // ends do not count as blanks.
  if (a == std::string_view::npos) return {};
  return std::string(text.substr(a, text.find_last_not_of(' ') - a + 1));
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t from = 0;
  // Each round copies a whole run of ordinary bytes, then one escape: a(b goes out as a, \( and b.
  for (;;) {
    std::size_t at = from;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '\\' || c == '(' || c == ')' || c == '\r' || c == '\n') break;
      ++at;
    }
    out.append(text.substr(from, at - from));
    if (at == text.size()) return out;
    switch (text[at]) {
      case '\\': out += "\\\\"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\r': out += "\\r"; break;
      // Only a line feed gets here, because the scan stops at no other byte without a case above.
      default: out += "\\n"; break;
    }
    from = at + 1;
  }
}

std::string NameText(std::string_view name) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    // Unsigned, so that bytes from 0x80 up fail the range test and give table indexes 0 to 15; a
    // blank, 0x20, becomes #20.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c > 0x7E || std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos) {
      out += '#';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool IsFamilyName(std::string_view name) {
  // The prefix, the name, ",BoldItalic" and a hyphen with the widest charset number.
  if (!NameFits(name, kLongestPrefix + 11 + 12)) return false;
  if (name.find('\0') != std::string_view::npos || name.find(',') != std::string_view::npos) return false;
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
    ++digits;
  // Refuses Arial-238 but accepts Arial238 and a name of digits alone; digits < size keeps the
  // index from passing the front.
  return !(digits > 0 && digits < name.size() && name[name.size() - 1 - digits] == '-');
}

bool IsPlainName(std::string_view name) {
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c > 0x7E || std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos)
      return false;
  }
  return true;
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        std::int32_t start, std::int32_t count) {
  if (find.empty() || count <= 0) return std::string(text);
  // start counts from 1, and values below 1 mean the beginning.
  std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, std::min(from, text.size())));
  std::int32_t done = 0;
  while (from < text.size() && done < count) {
    const std::size_t at = text.find(find, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // Continues behind the match in the source, so replacements are not searched again: aa to b
    // turns aaa into ba.
    from = at + find.size();
    ++done;
  }
  // A start beyond the end leaves from above the size, where substr would throw; the text is then
  // already copied whole.
  if (from < text.size()) out.append(text.substr(from));
  return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator would match without advancing and loop forever. Empty text gives one empty
  // piece.
  if (text.empty() || separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      // A separator at the end gives a last empty piece: "a,,b," splits into a, empty, b, empty.
      pieces.emplace_back(text.substr(from));
      return pieces;
    }
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
}

std::string HexToBytes(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any other character counts as 0, so 4G gives the byte 0x40.
    return 0;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  // An odd last digit has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return out;
}

std::optional<std::int32_t> ReadBigEndian(std::string_view bytes, std::size_t i, int size,
                                          bool isUnsigned) {
  // Other sizes give 0 rather than an empty result, even past the end.
  if (size != 2 && size != 4) return 0;
  // Testing i first keeps the unsigned subtraction from wrapping.
  if (i > bytes.size() || bytes.size() - i < static_cast<std::size_t>(size)) return std::nullopt;
  auto b = [&](std::size_t k) { return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[i + k])); };
  if (size == 2) {
    std::int64_t v = b(0) * 256 + b(1);
    // FF FE reads as 65534, or as -2 when signed.
    if (v > 32767 && !isUnsigned) v -= 65536;
    return static_cast<std::int32_t>(v);
  }
  std::int64_t v = ((b(0) * 256 + b(1)) * 256 + b(2)) * 256 + b(3);
  if (v > 2147483647) {
    // An unsigned value above 2^31 - 1 has no place in the int32 result.
    if (isUnsigned) return std::nullopt;
    v -= 4294967296LL;
  }
  return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> ReadLittleEndian(std::string_view bytes, std::size_t i, int size) {
  if (size != 2 && size != 4) return 0;
  if (i > bytes.size() || bytes.size() - i < static_cast<std::size_t>(size)) return std::nullopt;
  auto b = [&](std::size_t k) { return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[i + k])); };
  std::int64_t v = b(0) + 256 * b(1);
  if (size == 4) v += 65536 * b(2) + 16777216 * b(3);
  // Values are read as unsigned: two bytes FF FF give 65535, while four bytes with the top bit set
  // give an empty result.
  if (v > 2147483647) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace pdf::internal
