// Output primitives: lines, objects and their cross-reference entries, number and string
// texts, and streams.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "pdf/document/internal/quire_impl.h"
#include "platform/codepage/codepage.h"

namespace pdf::internal {
namespace {
constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The PDFDocEncoding byte of a character, or -1 when that encoding has none. It agrees with
// Latin-1 from 0xA1 on (0xAD excepted) and with ASCII; its own accents sit at 0x18..0x1F and
// its typographic signs at 0x80..0x9E, the euro at 0xA0.
int PdfDocByte(char32_t u) {
  static constexpr char32_t kAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static constexpr char32_t kSigns[31] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,
                                          0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,
                                          0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
                                          0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};
  if (u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u <= 0x7E)) return static_cast<int>(u);
  if (u >= 0xA1 && u <= 0xFF && u != 0xAD) return static_cast<int>(u);
  if (u == 0x20AC) return 0xA0;
  for (int i = 0; i < 8; ++i)
    if (kAccents[i] == u) return 0x18 + i;
  for (int i = 0; i < 31; ++i)
    if (kSigns[i] == u) return 0x80 + i;
  return -1;
}

}  // namespace

void QuireImpl::WriteLine(std::string_view text) {
  WriteRaw(text);
  WriteRaw("\n");
}

std::int32_t QuireImpl::NewObject(std::int32_t number) {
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

std::string QuireImpl::XrefEntry(std::int32_t number) const {
  std::string offset = std::to_string(xrefOffsets[static_cast<std::size_t>(number)]);
  if (offset.size() < 10) offset.insert(0, 10 - offset.size(), '0');
  return offset + " 00000 n\r";
}

float QuireImpl::RoundToPrecision(float x) const {
  const double t = kPowersOfTen[precision];
  const double v = x;
  const double y = v >= 0 ? std::floor(v * t + 0.5) / t : -(std::floor(-v * t + 0.5) / t);
  return static_cast<float>(y);
}

std::string QuireImpl::NumberText(float x) const {
  const double v = RoundToPrecision(x);
  // Readers take neither these nor exponents: the public call that asked is refused.
  if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0) numberOverflow = true;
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

std::string QuireImpl::UnitText(float x) const {
  const float points = x * scaleFactor;
  return NumberText(points);
}

std::string QuireImpl::ByteUnitText(std::uint8_t b) const {
  return NumberText(static_cast<float>(b) / 255.0f);
}

std::string QuireImpl::TextString(std::string_view text) const {
  // Code page 1252 bytes to the characters they stand for, then to PDFDocEncoding when it
  // holds them all, else to UTF-16BE after its byte-order mark.
  std::string doc;
  doc.reserve(text.size());
  bool fits = true;
  for (char c : text) {
    const int b = PdfDocByte(platform::Cp1252ToUnicode(static_cast<unsigned char>(c)));
    if (b < 0) {
      fits = false;
      break;
    }
    doc.push_back(static_cast<char>(b));
  }
  if (fits) return StringLiteral(doc);
  std::string utf16 = "\xFE\xFF";
  utf16.reserve(2 + 2 * text.size());
  for (char c : text) {
    const char32_t u = platform::Cp1252ToUnicode(static_cast<unsigned char>(c));
    utf16.push_back(static_cast<char>((u >> 8) & 0xFF));
    utf16.push_back(static_cast<char>(u & 0xFF));
  }
  return StringLiteral(utf16);
}

std::string QuireImpl::StringLiteral(std::string_view text) const {
  // In an encrypted document a string is encrypted with the key of the object being written.
  std::string literal = "(";
  literal += EscapeText(EncryptForObject(text));
  literal += ")";
  return literal;
}

void QuireImpl::WriteStream(std::string data, std::int32_t objectNumber, std::string_view filterText,
                            std::int32_t length1, codecs::StreamKind kind) {
  if (objectNumber == 0) objectNumber = currentObjectNumber;
  const codecs::FilterChoice choice = kind == codecs::StreamKind::Image ? imageFilter
                                       : kind == codecs::StreamKind::EmbeddedFile
                                           ? embeddedFileFilter
                                           : textFilter;
  std::string t = codecs::ApplyStreamFilters(data, filterText, choice, pdfaMode);
  // Encryption comes after every filter and keeps the length.
  if (encryptionOn) data = EncryptForObject(data, objectNumber);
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

}  // namespace pdf::internal
