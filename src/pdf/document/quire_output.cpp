// Output primitives: lines, objects and their cross-reference entries, number and string
// texts, streams, and the byte readers of the loaders.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "quire.h"

namespace pdf {
namespace {
constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
}

void Quire::WriteRaw(std::string_view bytes) {
  if (outputFile == nullptr || outputFailed) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), outputFile) != bytes.size()) {
    // A failed write stops the document: nothing more is written and EndDoc refuses it.
    outputFailed = true;
    CaptureError("WriteLine", 61, "Scrittura del file non riuscita", workingPath);
    return;
  }
  bytesWritten += static_cast<std::int64_t>(bytes.size());
}

void Quire::WriteLine(std::string_view text) {
  WriteRaw(text);
  WriteRaw("\n");
}

std::int32_t Quire::NewObject(std::int32_t number) {
  if (number == 0) number = lastObjectNumber + 1;
  if (number > lastObjectNumber) lastObjectNumber = number;
  if (xrefOffsets.size() <= static_cast<std::size_t>(lastObjectNumber)) {
    const std::size_t n = static_cast<std::size_t>(lastObjectNumber);
    if (xrefOffsets.capacity() <= n) xrefOffsets.reserve(n + 10 + n * memoryFactor / 5);
    xrefOffsets.resize(n + 1);
  }
  xrefOffsets[static_cast<std::size_t>(number)] = bytesWritten;
  WriteLine(std::to_string(number) + " 0 obj");
  currentObjectNumber = number;
  return number;
}

std::string Quire::XrefEntry(std::int32_t number) const {
  std::string offset = std::to_string(xrefOffsets[static_cast<std::size_t>(number)]);
  if (offset.size() < 10) offset.insert(0, 10 - offset.size(), '0');
  return offset + " 00000 n\r";
}

float Quire::RoundToPrecision(float x) const {
  const double t = kPowersOfTen[precision];
  const double v = x;
  const double y = v >= 0 ? std::floor(v * t + 0.5) / t : -(std::floor(-v * t + 0.5) / t);
  return static_cast<float>(y);
}

std::string Quire::NumberText(float x) const {
  const double v = RoundToPrecision(x);
  if (v == 0 || !std::isfinite(v)) return "0";
  char buf[32];
  const double magnitude = std::fabs(v);
  if (magnitude < 1e7) {
    // Below ten million the seven significant digits are the digits of a fixed form with
    // as many decimals as the integer part leaves (never more than the precision).
    int integerDigits = 1;
    for (double limit = 10; magnitude >= limit && integerDigits < 7; limit *= 10) ++integerDigits;
    const int decimals = std::min(precision, magnitude < 1 ? precision : 7 - integerDigits);
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    if (decimals > 0) {
      while (buf[n - 1] == '0') --n;
      if (buf[n - 1] == '.') --n;
    }
    if (n == 2 && buf[0] == '-' && buf[1] == '0') return "0";
    return std::string(buf, n);
  }
  // Seven significant digits, then written out as a plain decimal (no exponent, "." always).
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t e = sci.find('e');
  std::string digits;
  digits.push_back(sci[0]);
  digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  std::string out;
  if (exponent >= static_cast<int>(digits.size()) - 1) {
    out = digits + std::string(static_cast<std::size_t>(exponent - (digits.size() - 1)), '0');
  } else if (exponent >= 0) {
    out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
          digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "0") return out;
  return negative ? "-" + out : out;
}

std::string Quire::UnitText(float x) const {
  const float points = x * scaleFactor;
  return NumberText(points);
}

std::string Quire::ByteUnitText(std::uint8_t b) const {
  return NumberText(static_cast<float>(b) / 255.0f);
}

std::string Quire::EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t from = 0;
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
      default: out += "\\n"; break;
    }
    from = at + 1;
  }
}

std::string Quire::StringLiteral(std::string_view text) const {
  // Strings are encrypted with the object's key once the security handler is present;
  // until then encryptionOn stays false.
  std::string literal = "(";
  literal += EscapeText(text);
  literal += ")";
  return literal;
}

std::string Quire::HexToBytes(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  // An odd last digit has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return out;
}

std::optional<std::int32_t> Quire::ReadBigEndian(std::string_view bytes, std::size_t i, int size,
                                                 bool isUnsigned) {
  if (size != 2 && size != 4) return 0;
  if (i > bytes.size() || bytes.size() - i < static_cast<std::size_t>(size)) return std::nullopt;
  auto b = [&](std::size_t k) { return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[i + k])); };
  if (size == 2) {
    std::int64_t v = b(0) * 256 + b(1);
    if (v > 32767 && !isUnsigned) v -= 65536;
    return static_cast<std::int32_t>(v);
  }
  std::int64_t v = ((b(0) * 256 + b(1)) * 256 + b(2)) * 256 + b(3);
  if (v > 2147483647) {
    if (isUnsigned) return std::nullopt;
    v -= 4294967296LL;
  }
  return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> Quire::ReadLittleEndian(std::string_view bytes, std::size_t i,
                                                    int size) {
  if (size != 2 && size != 4) return 0;
  if (i > bytes.size() || bytes.size() - i < static_cast<std::size_t>(size)) return std::nullopt;
  auto b = [&](std::size_t k) { return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[i + k])); };
  std::int64_t v = b(0) + 256 * b(1);
  if (size == 4) v += 65536 * b(2) + 16777216 * b(3);
  if (v > 2147483647) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

void Quire::WriteStream(std::string data, std::int32_t objectNumber, std::string_view filterText,
                        std::int32_t length1, filters::StreamKind kind) {
  if (objectNumber == 0) objectNumber = currentObjectNumber;
  const filters::FilterChoice choice = kind == filters::StreamKind::Image ? imageFilter
                                       : kind == filters::StreamKind::EmbeddedFile
                                           ? embeddedFileFilter
                                           : textFilter;
  std::string t = filters::ApplyStreamFilters(data, filterText, choice, pdfaMode);
  // Encryption of the encoded bytes with the object's key slots in here (encryptionOn).
  if (!t.empty() && t != "none") {
    if (t.find(' ') != std::string::npos) t = "[" + t + "]";
    WriteLine("/Filter " + t);
  }
  if (length1 > 0) WriteLine("/Length1 " + std::to_string(length1));
  // Streams of any length, empty ones included, come out as complete objects.
  WriteLine("/Length " + std::to_string(data.size()) + " >>\rstream");
  if (!data.empty()) WriteLine(data);
  WriteLine("endstream");
}

}  // namespace pdf
