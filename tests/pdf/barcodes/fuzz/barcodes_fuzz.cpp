// Fuzz target of the barcode encoders: any text, for every symbology. A text that is taken
// must read back from its bars (decoded here from the published tables) as the text given,
// with a right check character; a text that is refused must hold something the symbology
// cannot carry.
//   build-fuzz/tests/pdf/barcodes/fuzz/barcodes_fuzz -runs=1000000 tests/pdf/barcodes/fuzz/corpus/barcodes_fuzz/
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/barcodes/barcodes.h"

namespace {

using namespace pdf::barcodes;

// Calls abort rather than assert, so the check stays in builds that define NDEBUG, and the fuzzer
// reports a failed condition as a crash with its input.
void Require(bool condition) {
  if (!condition) std::abort();
}

// True for an empty text as well, so callers that must rule that out test for emptiness or length
// themselves.
bool AllDigits(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// ---- EAN: digits as widths of space, bar, space, bar (the left odd-parity set).
constexpr std::string_view kEanWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                             "1231", "1114", "1312", "1213", "3112"};
constexpr std::string_view kEanParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                             "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Each run of equal modules becomes one digit: "0001101" gives "3211". One character holds a run
// only up to 9 long, which is enough for the seven modules of an EAN group.
std::string Runs(std::string_view modules) {
  std::string runs;
  for (std::size_t i = 0; i < modules.size();) {
    std::size_t j = i;
    while (j < modules.size() && modules[j] == modules[i]) ++j;
    runs += static_cast<char>('0' + (j - i));
    i = j;
  }
  return runs;
}

// Only widths are compared, not colours, so the caller checks which colour the group starts with.
// The even-parity set has the widths of the odd one from right to left: "0100111" gives "1123",
// reversed "3211", digit 0. Returns -1 when no digit fits.
int EanDigit(std::string_view group, bool reversed) {
  std::string runs = Runs(group);
  if (reversed) runs = std::string(runs.rbegin(), runs.rend());
  for (int d = 0; d < 10; ++d)
    if (runs == kEanWidths[d]) return d;
  return -1;
}

std::string DecodeEan(const std::string& modules, bool ean8) {
  const std::size_t half = ean8 ? 4 : 6;
  // 95 modules for EAN-13 and 67 for EAN-8. This comes first because the offsets used below are in
  // range only for that length.
  Require(modules.size() == 3 + 7 * half + 5 + 7 * half + 3);
  Require(modules.compare(0, 3, "101") == 0 && modules.compare(3 + 7 * half, 5, "01010") == 0 &&
          modules.compare(modules.size() - 3, 3, "101") == 0);
  std::string digits, parity;
  for (std::size_t i = 0; i < half; ++i) {
    const std::string_view g = std::string_view(modules).substr(3 + 7 * i, 7);
    Require(g[0] == '0' && g[6] == '1');
    int ones = 0;
    for (char c : g) ones += c == '1';
    // An odd number of bar modules marks set A, an even number set B: "0001101" has three,
    // "0100111" four. Set B groups are looked up reversed.
    const bool odd = ones % 2 == 1;
    parity += odd ? 'A' : 'B';
    const int d = EanDigit(g, !odd);
    Require(d >= 0);
    digits += static_cast<char>('0' + d);
  }
  // Right-hand groups start with a bar and end with a space. They have the widths of set A with
  // the colours swapped, so "1110010" is "3211", digit 0, with no reversal and no parity to
  // collect.
  for (std::size_t i = 0; i < half; ++i) {
    const std::string_view g = std::string_view(modules).substr(3 + 7 * half + 5 + 7 * i, 7);
    Require(g[0] == '1' && g[6] == '0');
    const int d = EanDigit(g, false);
    Require(d >= 0);
    digits += static_cast<char>('0' + d);
  }
  if (ean8) {
    Require(parity == "AAAA");
    return digits;
  }
  // The first of the 13 digits has no bars of its own; the parities of the left half tell it.
  // "ABAABB", for instance, is row 4, so the number starts with 4.
  for (int lead = 0; lead < 10; ++lead)
    if (parity == kEanParity[lead]) return static_cast<char>('0' + lead) + digits;
  Require(false);
  return {};
}

// Weights run 1, 3, 1, 3 from the right, starting at the check digit, so one loop serves both
// lengths. For "96385074" the sum is 4+21+0+15+8+9+6+27 = 90, a multiple of 10. The argument must
// hold digits only.
bool EanCheckRight(std::string_view digits) {
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i)
    sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 1 ? 3 : 1);
  return sum % 10 == 0;
}

void FuzzEan(std::string_view text, bool ean8) {
  std::string digits;
  const std::size_t data = ean8 ? 7 : 12;
  if (!EanDigits(text, ean8, digits).ok) {
    // The order matters: the weighted sum is reached only when every character is a digit.
    Require(!AllDigits(text) || (text.size() != data && text.size() != data + 1) ||
            !EanCheckRight(text));
    return;
  }
  // Only the first 7 or 12 digits are compared with the text, which may come without its check
  // digit. The last digit is judged by the weighted sum on the next line.
  Require(digits.size() == data + 1 && digits.compare(0, data, text.substr(0, data)) == 0);
  Require(EanCheckRight(digits));
  Require(DecodeEan(EanModules(digits), ean8) == digits);
}

// ---- Code 128: symbols back to the text through sets B and C.
void FuzzCode128(std::string_view text) {
  std::vector<std::int32_t> values;
  if (!Code128Values(text, values).ok) {
    // The encoder may refuse only an empty text or one with a byte outside 32 to 126, the range
    // set B covers.
    bool bad = text.empty();
    for (char c : text) bad |= static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126;
    Require(bad);
    return;
  }
  const std::string modules = Code128Modules(values);
  // The stop symbol takes 13 modules and every other symbol 11. Testing for 13 first keeps the
  // unsigned subtraction from wrapping.
  Require(modules.size() >= 13 && (modules.size() - 13) % 11 == 0);
  Require(modules.compare(modules.size() - 13, 13, Code128Pattern(106)) == 0);
  std::vector<std::int32_t> read;
  // The bound leaves out the stop symbol, so the chunks are the start symbol, the data and the
  // check symbol. Value 106 is not among the candidates, so a stop pattern in the middle fails.
  for (std::size_t at = 0; at + 13 < modules.size(); at += 11) {
    const std::string_view chunk = std::string_view(modules).substr(at, 11);
    std::int32_t value = -1;
    for (std::int32_t v = 0; v < 106 && value < 0; ++v)
      if (chunk == Code128Pattern(v)) value = v;
    Require(value >= 0);
    read.push_back(value);
  }
  Require(read.size() >= 2);
  // The start value and the first symbol both weigh 1, the next 2, and so on, without the check
  // symbol. "A" in set B gives 104 + 33 = 137, and 137 % 103 = 34.
  std::int64_t sum = read[0];
  for (std::size_t i = 1; i + 1 < read.size(); ++i) sum += read[i] * static_cast<std::int64_t>(i);
  Require(sum % 103 == read.back());
  Require(read[0] == 104 || read[0] == 105);
  bool setC = read[0] == 105;
  std::string decoded;
  for (std::size_t i = 1; i + 1 < read.size(); ++i) {
    const std::int32_t v = read[i];
    // In set C a value below 100 is a pair of digits, so 7 reads as "07", and 100 switches to set
    // B. In set B 99 switches back to C, and values 0 to 94 are characters 32 to 126.
    if (setC) {
      if (v == 100) setC = false;
      else {
        Require(v < 100);
        decoded += static_cast<char>('0' + v / 10);
        decoded += static_cast<char>('0' + v % 10);
      }
    } else {
      if (v == 99) setC = true;
      else {
        Require(v < 95);
        decoded += static_cast<char>(v + 32);
      }
    }
  }
  Require(decoded == text);
}

// ---- Code 39: elements back to data characters, then full ASCII back to bytes.
const std::vector<std::string>& Code39Patterns() {
  // Built once, on the first call, since the fuzzer runs the target many times in one process.
  // Value 43 is the start and stop character.
  static const std::vector<std::string> patterns = [] {
    std::vector<std::string> p;
    for (std::int32_t v = 0; v < 44; ++v) p.push_back(Code39Pattern(v));
    return p;
  }();
  return patterns;
}

const std::vector<std::string>& FullAsciiSequences() {
  static const std::vector<std::string> sequences = [] {
    std::vector<std::string> s;
    for (int b = 0; b < 128; ++b) s.push_back(Code39Sequence(static_cast<unsigned char>(b)));
    return s;
  }();
  return sequences;
}

void FuzzCode39(std::string_view text, bool addCheck) {
  std::string elements;
  if (!Code39Elements(text, addCheck, elements).ok) {
    bool bad = text.empty();
    for (char c : text) bad |= static_cast<unsigned char>(c) > 127;
    Require(bad);
    return;
  }
  const std::vector<std::string>& patterns = Code39Patterns();
  const std::string& star = patterns[43];
  Require(elements.compare(0, 9, star) == 0);
  // The length test stands first so that the subtraction of 11 cannot wrap. Two "w" elements
  // precede the stop character, where a data character has one.
  Require(elements.size() >= 9 + 2 + 9 && elements.compare(elements.size() - 11, 11, "ww" + star) == 0);
  // Data characters follow the start character, each after a narrow gap.
  std::string symbols;
  std::size_t at = 9;
  std::string_view rest = std::string_view(elements).substr(0, elements.size() - 11);
  while (at < rest.size()) {
    // With a check character the last 11 elements are "ww" and its pattern. The loop stops there,
    // so that it is not taken for data.
    if (addCheck && rest.compare(at, 2, "ww") == 0 && at + 11 == rest.size()) break;
    Require(rest[at] == 'w' && at + 10 <= rest.size());
    const std::string_view p = rest.substr(at + 1, 9);
    std::int32_t value = -1;
    for (std::int32_t v = 0; v < 44 && value < 0; ++v)
      if (p == patterns[static_cast<std::size_t>(v)]) value = v;
    Require(value >= 0);  // "*" only for a "*" of the text
    symbols += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*"[value];
    at += 10;
  }
  if (addCheck) {
    Require(at + 11 == rest.size());
    // The sum runs over the data symbols and leaves out "*", then is reduced modulo 43. "AB" gives
    // 10 + 11 = 21, whose character is "L".
    std::int32_t sum = 0;
    for (char s : symbols)
      if (s != '*') sum += Code39Value(s);
    Require(rest.substr(at + 2, 9) == patterns[static_cast<std::size_t>(sum % 43)]);
  } else {
    Require(at == rest.size());
  }
  // A character of the table stands for itself; any other byte is a shift character and a
  // capital letter whose pair the full ASCII table gives to that byte.
  std::size_t i = 0;
  for (char c : text) {
    Require(i < symbols.size());
    if (std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*").find(c) != std::string_view::npos) {
      Require(symbols[i++] == c);
      continue;
    }
    Require(i + 1 < symbols.size());
    const std::string pair = symbols.substr(i, 2);
    Require(std::string_view("$%/+").find(pair[0]) != std::string_view::npos && pair[1] >= 'A' && pair[1] <= 'Z');
    int code = -1;
    // The lowest byte with this pair is taken, so if two bytes shared a sequence, the higher one
    // would fail the comparison below.
    for (int b = 0; b < 128 && code < 0; ++b)
      if (FullAsciiSequences()[static_cast<std::size_t>(b)] == pair) code = b;
    Require(code == static_cast<unsigned char>(c));
    i += 2;
  }
  // Nothing may be left over: surplus symbols would mean bars that the text does not account for.
  Require(i == symbols.size());
}

// ---- Interleaved 2 of 5: bars and spaces back to digit pairs.
constexpr std::string_view kItf[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                       "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

void FuzzItf(std::string_view text, bool addCheck) {
  std::string encoded, elements;
  if (!Interleaved2of5Elements(text, addCheck, encoded, elements).ok) {
    // Emptiness is asked separately because AllDigits accepts an empty text.
    Require(text.empty() || !AllDigits(text));
    return;
  }
  Require(encoded.size() % 2 == 0 && AllDigits(encoded));
  std::string expected(text);
  if (addCheck) {
    int sum = 0;
    // Weights run 3, 1, 3 from the last digit of the text. "12" gives 6 + 1 = 7, so the check
    // digit is 3; the outer modulo turns a 10 into 0.
    for (std::size_t i = 0; i < text.size(); ++i)
      sum += (text[text.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    expected += static_cast<char>('0' + (10 - sum % 10) % 10);
  }
  // Digits are coded in pairs, so an odd count gets a leading zero, and only after the check digit
  // has been added: "12" becomes "123", then "0123".
  if (expected.size() % 2) expected = "0" + expected;
  Require(encoded == expected);
  Require(elements.size() == 4 + 10 * encoded.size() / 2 + 4);
  Require(elements.compare(0, 4, "bwbw") == 0 && elements.compare(elements.size() - 4, 4, "Bwbw") == 0);
  std::string digits;
  // Each pair takes ten elements, the first digit in the bars and the second in the spaces between
  // them; capitals are wide. "12" is therefore "BwbWbwbwBW".
  for (std::size_t at = 4; at + 4 < elements.size(); at += 10) {
    std::string bars, spaces;
    for (std::size_t k = 0; k < 10; ++k) {
      const char e = elements[at + k];
      Require(k % 2 == 0 ? (e == 'b' || e == 'B') : (e == 'w' || e == 'W'));
      (k % 2 == 0 ? bars : spaces) += (e == 'B' || e == 'W') ? 'w' : 'n';
    }
    int first = -1, second = -1;
    for (int d = 0; d < 10; ++d) {
      if (bars == kItf[d]) first = d;
      if (spaces == kItf[d]) second = d;
    }
    Require(first >= 0 && second >= 0);
    digits += static_cast<char>('0' + first);
    digits += static_cast<char>('0' + second);
  }
  Require(digits == encoded);
}

// ---- POSTNET: five bars weighted 7 4 2 1 0, two of them full (7 + 4 stands for 0).
void FuzzPostnet(std::string_view text) {
  std::string bars;
  std::string digits(text);
  // One hyphen or blank after the fifth digit is allowed, as in "12345-6789". The length is tested
  // first so that index 5 exists; a separator elsewhere stays and fails AllDigits.
  if ((digits.size() == 10 || digits.size() == 12) && (digits[5] == '-' || digits[5] == ' '))
    digits.erase(5, 1);
  const bool valid = AllDigits(digits) && (digits.size() == 5 || digits.size() == 9 || digits.size() == 11);
  if (!PostnetBars(text, bars).ok) {
    Require(!valid);
    return;
  }
  Require(valid);
  // A full frame bar at each end and five bars for each digit and the check digit: five digits
  // make 2 + 30 = 32 bars.
  Require(bars.size() == 2 + 5 * (digits.size() + 1) && bars.front() == '1' && bars.back() == '1');
  std::string read;
  int sum = 0;
  for (std::size_t at = 1; at + 1 < bars.size(); at += 5) {
    const int weights[5] = {7, 4, 2, 1, 0};
    int full = 0, value = 0;
    for (int k = 0; k < 5; ++k)
      if (bars[at + static_cast<std::size_t>(k)] == '1') {
        ++full;
        value += weights[k];
      }
    // With exactly two full bars the weights add up to 1 to 9, or to 11, so each digit has one
    // pattern.
    Require(full == 2);
    if (value == 11) value = 0;
    Require(value < 10);
    read += static_cast<char>('0' + value);
    sum += value;
  }
  // The check digit is part of the sum: 12345 adds up to 15, its check digit is 5, and the total
  // is 20.
  Require(sum % 10 == 0);
  Require(read.substr(0, digits.size()) == digits);
}

}  // namespace

// The first byte picks the symbology and the rest is the text, viewed in the fuzzer's own buffer
// without a copy. The low three bits select the case, with 6 and 7 running all of them. Bit 3 asks
// for a check character and matters only to Code 39 and Interleaved 2 of 5.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t selector = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool addCheck = selector & 8;
  switch (selector % 8) {
    case 0: FuzzEan(text, false); break;
    case 1: FuzzCode39(text, addCheck); break;
    case 2: FuzzItf(text, addCheck); break;
    case 3: FuzzPostnet(text); break;
    case 4: FuzzCode128(text); break;
    case 5: FuzzEan(text, true); break;
    default:  // every symbology at once
      FuzzEan(text, false);
      FuzzEan(text, true);
      FuzzCode39(text, addCheck);
      FuzzItf(text, addCheck);
      FuzzPostnet(text);
      FuzzCode128(text);
      break;
  }
  return 0;
}
