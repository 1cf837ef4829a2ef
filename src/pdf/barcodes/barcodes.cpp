/*
 * Turns texts into the module or element sequences of EAN, Code 128, Code 39, Interleaved 2 of 5
 * and POSTNET symbols. For each symbology one function checks the text, returns a Verdict and
 * fills its output arguments. EAN and Code 128 need a second call, EanModules or Code128Modules,
 * which expands the accepted digits or values into modules. Several tables are indexed straight
 * from digit characters, so those second calls must be given only what a successful check
 * produced.
 */
#include "pdf/barcodes/barcodes.h"

#include <array>

namespace pdf::barcodes {
namespace {

// The plain comparison also takes bytes above 127, which as negative chars would lie outside what
// std::isdigit accepts.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text, so callers test the length or emptiness themselves.
bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// A default Verdict is ok, so a bare "return {}" in the encoders means accepted.
Verdict Refuse(std::string message) { return Verdict{false, std::move(message)}; }

// EAN number sets A (odd parity) and B (even parity), indexed by digit; the right-hand
// pattern of a digit is its set-B pattern reversed.
constexpr std::array<std::string_view, 10> kEanSetA = {
    "0001101", "0011001", "0010011", "0111101", "0100011",
    "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<std::string_view, 10> kEanSetB = {
    "0100111", "0110011", "0011011", "0100001", "0011101",
    "0111001", "0000101", "0010001", "0001001", "0010111"};
// The sets of the six left digits of EAN-13, chosen by its leading digit.
constexpr std::array<std::string_view, 10> kEanParity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Code 128 symbols 0 to 106 as widths of bar, space, bar, ... in modules.
constexpr std::array<std::string_view, 107> kCode128Widths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// The meaning of a value depends on the set in force: 99 switches from set B to set C, but within
// set C it is the digit pair "99".
constexpr std::int32_t kCodeC = 99, kCodeB = 100, kStartB = 104, kStartC = 105, kStop = 106;

// Expands widths into modules, starting dark and flipping after each width: "212222" becomes
// "11011001100". Symbols have 11 modules, except the stop symbol with 13.
std::array<std::string, 107> BuildCode128Patterns() {
  std::array<std::string, 107> patterns;
  for (std::size_t v = 0; v < kCode128Widths.size(); ++v) {
    char module = '1';
    for (char w : kCode128Widths[v]) {
      patterns[v].append(static_cast<std::size_t>(w - '0'), module);
      module = module == '1' ? '0' : '1';
    }
  }
  return patterns;
}

// Code 39 data characters in value order, and their nine elements (bar, space, ...).
constexpr std::string_view kCode39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// The wide elements of each, 1 at the wide places among bar, space, bar, ... (nine places).
constexpr std::array<std::string_view, 44> kCode39Wide = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
    "000101010", "010010100"};

// Interleaved 2 of 5 digits as five widths, n narrow and w wide.
constexpr std::array<std::string_view, 10> kItfPatterns = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// POSTNET digits as five bars, 1 full and 0 half.
constexpr std::array<std::string_view, 10> kPostnetPatterns = {
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};

}  // namespace

// ---- EAN

char EanCheckDigit(std::string_view dataDigits) {
  // Weights 3 and 1 alternate from the last data digit backwards.
  std::int32_t sum = 0, weight = 3;
  // The test comes before the decrement, so index 0 is included and the unsigned index never wraps
  // inside the loop.
  for (std::size_t i = dataDigits.size(); i-- > 0;) {
    sum += (dataDigits[i] - '0') * weight;
    weight = weight == 3 ? 1 : 3;
  }
  // For "123" the sum is 9 + 2 + 3 = 14 and the digit 6. The outer modulo turns the 10 of a sum
  // ending in 0 into 0.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The output is written only on success. For EAN-8, "1234567" has the sum 60 and check digit 0, so
// it yields "12345670"; "12345670" is taken as well and "12345671" refused.
Verdict EanDigits(std::string_view text, bool ean8, std::string& digits) {
  const std::size_t data = ean8 ? 7 : 12;
  const char* name = ean8 ? "EAN-8" : "EAN-13";
  if (!AllDigits(text) || (text.size() != data && text.size() != data + 1))
    return Refuse(std::string("Il codice ") + name + " richiede " + std::to_string(data) + " o " +
                  std::to_string(data + 1) + " cifre");
  const char check = EanCheckDigit(text.substr(0, data));
  if (text.size() == data + 1 && text[data] != check)
    return Refuse(std::string("Cifra di controllo ") + name + " errata: dovrebbe essere " + check);
  digits = std::string(text.substr(0, data)) + check;
  return {};
}

// Expects the output of EanDigits: 8 digits mean EAN-8, and any other length is read as 13. The
// modules add up to 3 + 42 + 5 + 42 + 3 = 95, or 3 + 28 + 5 + 28 + 3 = 67.
std::string EanModules(std::string_view digits) {
  const bool ean8 = digits.size() == 8;
  std::string modules = "101";
  std::string_view left, right;
  std::string_view parity = "AAAA";
  if (ean8) {
    left = digits.substr(0, 4);
    right = digits.substr(4, 4);
  } else {
    // The leading digit gets no modules of its own; it shows only in the choice of sets. A leading
    // 4 gives "ABAABB", so the second, fifth and sixth left digits come from set B.
    parity = kEanParity[static_cast<std::size_t>(digits[0] - '0')];
    left = digits.substr(1, 6);
    right = digits.substr(7, 6);
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    const std::size_t d = static_cast<std::size_t>(left[i] - '0');
    modules += parity[i] == 'A' ? kEanSetA[d] : kEanSetB[d];
  }
  modules += "01010";
  for (char c : right) {
    const std::string_view b = kEanSetB[static_cast<std::size_t>(c - '0')];
    modules.append(b.rbegin(), b.rend());
  }
  modules += "101";
  return modules;
}

// Tells position only; light modules within a guard count too. After the centre guard come half -
// 3 modules of right digits, so the end guard starts at half + 5 + half - 3 = 2 * half + 2, which
// is 92 for EAN-13 and 64 for EAN-8.
bool EanGuardModule(std::size_t module, bool ean8) {
  const std::size_t half = ean8 ? 31 : 45;  // start guard and left digits
  return module < 3 || (module >= half && module < half + 5) || module >= 2 * half + 2;
}

// ---- Code 128

std::string_view Code128Pattern(std::int32_t value) {
  // Built on the first call and kept until the program ends, so the views returned stay valid.
  static const std::array<std::string, 107> patterns = BuildCode128Patterns();
  // A value outside 0 to 106 throws std::out_of_range; a negative one becomes a huge index and
  // throws too.
  return patterns.at(static_cast<std::size_t>(value));
}

// Works through the text once, switching to set C where digit pairs save symbols. "A12345" gives
// 104, 33, 17, 99, 23, 45 and the check symbol 64, from 104 + 33 + 34 + 297 + 92 + 225 = 785
// modulo 103. After a refusal the values are empty.
Verdict Code128Values(std::string_view text, std::vector<std::int32_t>& values) {
  values.clear();
  if (text.empty()) return Refuse("Testo del codice Code 128 vuoto");
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126)
      return Refuse("Carattere non ammesso nel codice Code 128 (codice " + std::to_string(u) + ")");
  }
  const std::size_t length = text.size();
  auto digitsAt = [&](std::size_t from, std::size_t n) {
    // The length test is needed because substr shortens its result at the end of the text, so "12"
    // would otherwise pass as four digits.
    return from + n <= length && AllDigits(text.substr(from, n));
  };
  // The check sum is kept modulo 103 at each step, so no text is too long for it.
  std::int64_t sum = 0, weight = 0;
  // The start symbol is pushed without this function and enters the sum unweighted, so the first
  // symbol after it has weight 1.
  auto append = [&](std::int32_t v) {
    values.push_back(v);
    ++weight;
    sum = (sum + static_cast<std::int64_t>(v) * (weight % 103)) % 103;
  };
  bool setC = false;
  std::size_t i = 0;  // 0-based position
  while (i < length) {
    if (!setC) {
      // Six digits in mid-text cost a switch, three pairs and usually a switch back, 5 symbols
      // instead of 6, while four would save nothing. At the end no switch back is needed, and at
      // the start the start symbol itself selects set C, so four are enough there.
      const std::size_t n = (i == 0 || i + 4 == length) ? 4 : 6;
      if (digitsAt(i, n)) {
        if (i == 0) {
          values.push_back(kStartC);
          sum = kStartC;
        } else {
          append(kCodeC);
        }
        setC = true;
      } else if (i == 0) {
        values.push_back(kStartB);
        sum = kStartB;
      }
    }
    if (setC) {
      // An odd digit left after the pairs goes out in set B: "12345" becomes 12, 34, the switch
      // and then "5" alone.
      if (digitsAt(i, 2)) {
        append((text[i] - '0') * 10 + (text[i + 1] - '0'));
        i += 2;
        continue;
      }
      append(kCodeB);
      setC = false;
    }
    // Set B values run from 0 for the blank to 94 for byte 126; the range test above keeps the
    // result from going negative. After a switch back from set C the character is written in the
    // same pass, so each pass advances.
    append(static_cast<unsigned char>(text[i]) - 32);
    ++i;
  }
  values.push_back(static_cast<std::int32_t>(sum % 103));
  return {};
}

// Expects the list with its check symbol. The seven values of "A12345" give 7 * 11 + 13 = 90
// modules.
std::string Code128Modules(const std::vector<std::int32_t>& values) {
  std::string modules;
  for (std::int32_t v : values) modules += Code128Pattern(v);
  modules += Code128Pattern(kStop);
  return modules;
}

// ---- Code 39

std::int32_t Code39Value(char c) {
  const std::size_t at = kCode39Characters.find(c);
  return at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

std::string Code39Sequence(unsigned char c) {
  // The braces make a string of the two characters; parentheses would read them as a count and a
  // character.
  auto pair = [](char shift, char letter) { return std::string{shift, letter}; };
  if (c > 127) return {};
  // The 44 characters of the table, "$", "%", "*", "+" and "/" included, stand for themselves;
  // the shift pairs are only for the other characters.
  if (kCode39Characters.find(static_cast<char>(c)) != std::string_view::npos)
    return std::string(1, static_cast<char>(c));
  // Each range below runs through consecutive letters after one shift character: tab (9) gives
  // "$I", "#" gives "/C" and "a" gives "+A".
  if (c == 0) return "%U";
  if (c <= 26) return pair('$', static_cast<char>('A' + c - 1));
  if (c <= 31) return pair('%', static_cast<char>('A' + c - 27));
  if (c >= '!' && c <= ',') return pair('/', static_cast<char>('A' + c - '!'));
  if (c == ':') return "/Z";
  if (c >= ';' && c <= '?') return pair('%', static_cast<char>('F' + c - ';'));
  if (c == '@') return "%V";
  if (c >= '[' && c <= '_') return pair('%', static_cast<char>('K' + c - '['));
  if (c == '`') return "%W";
  if (c >= 'a' && c <= 'z') return pair('+', static_cast<char>('A' + c - 'a'));
  return pair('%', static_cast<char>('P' + c - '{'));  // "{" to the delete character
}

// A pattern in element letters: b/B narrow/wide bar, w/W narrow/wide space.
std::string Code39Pattern(std::int32_t value) {
  std::string pattern;
  // at() throws for a value outside 0 to 43, including the -1 of Code39Value.
  const std::string_view wide = kCode39Wide.at(static_cast<std::size_t>(value));
  for (std::size_t k = 0; k < wide.size(); ++k) {
    const bool bar = k % 2 == 0, w = wide[k] == '1';
    // Even places are bars, so a pattern begins and ends with one, and neighbouring characters
    // need a space between them. Value 43 gives "bWbwBwBwb".
    pattern += bar ? (w ? 'B' : 'b') : (w ? 'W' : 'w');
  }
  return pattern;
}

// The whole text is expanded before any element is written, so a refusal leaves the elements
// empty. The check sum runs over the expanded symbols, shift characters included: "a" becomes
// "+A", 41 + 10 = 51, and 51 modulo 43 gives the check value 8.
Verdict Code39Elements(std::string_view text, bool addCheck, std::string& elements) {
  elements.clear();
  if (text.empty()) return Refuse("Testo del codice Code 39 vuoto");
  std::string symbols;
  for (char c : text) {
    const std::string s = Code39Sequence(static_cast<unsigned char>(c));
    if (s.empty())
      return Refuse("Carattere non ammesso nel codice Code 39 (codice " +
                    std::to_string(static_cast<unsigned char>(c)) + ")");
    symbols += s;
  }
  std::int32_t sum = 0;
  elements = Code39Pattern(43);  // start character
  for (char s : symbols) {
    const std::int32_t v = Code39Value(s);
    if (v != 43) sum += v;  // a "*" in the text is the start and stop character: no value
    elements += 'w';
    elements += Code39Pattern(v);
  }
  // Two narrow spaces before the check character and before the stop character.
  elements += "ww";
  if (addCheck) {
    // The remainder is at most 42, so the check character can never be the "*" of value 43.
    elements += Code39Pattern(sum % 43);
    elements += "ww";
  }
  elements += Code39Pattern(43);
  return {};
}

// ---- Interleaved 2 of 5

// The same modulo-10 check as EAN's: weights 3 and 1 from the last digit backwards.
char Interleaved2of5CheckDigit(std::string_view digits) { return EanCheckDigit(digits); }

Verdict Interleaved2of5Elements(std::string_view text, bool addCheck, std::string& encoded,
                                std::string& elements) {
  if (text.empty() || !AllDigits(text))
    return Refuse("Il codice Interleaved 2 of 5 richiede almeno una cifra e solo cifre");
  encoded = text;
  if (addCheck) encoded += Interleaved2of5CheckDigit(text);
  // Digits are encoded in pairs, so their number must be even. "1234" with its check digit 8
  // becomes "12348" and then "012348"; the zero in front would not change the check digit.
  if (encoded.size() % 2 != 0) encoded.insert(encoded.begin(), '0');
  // Narrow/wide widths from the start to the stop pattern; bars and spaces alternate.
  std::string widths = "nnnn";
  for (std::size_t i = 0; i < encoded.size(); i += 2) {
    // The first digit of a pair sets the five bars and the second the five spaces between them:
    // "12" mixes "wnnnw" and "nwnnw" into "wnnwnnnnww".
    const std::string_view bars = kItfPatterns[static_cast<std::size_t>(encoded[i] - '0')];
    const std::string_view spaces = kItfPatterns[static_cast<std::size_t>(encoded[i + 1] - '0')];
    for (std::size_t k = 0; k < 5; ++k) {
      widths += bars[k];
      widths += spaces[k];
    }
  }
  // The start pattern and each pair have an even number of elements, so the stop pattern's wide
  // element falls on an even place and becomes a bar.
  widths += "wnnn";
  elements.clear();
  for (std::size_t k = 0; k < widths.size(); ++k) {
    const bool bar = k % 2 == 0, wide = widths[k] == 'w';
    elements += bar ? (wide ? 'B' : 'b') : (wide ? 'W' : 'w');
  }
  return {};
}

// ---- POSTNET

Verdict PostnetBars(std::string_view text, std::string& bars) {
  std::string digits(text);
  // The size is tested first, so index 5 exists. "12345-6789" becomes nine digits, while ten
  // digits without a separator are refused below.
  if ((digits.size() == 10 || digits.size() == 12) && (digits[5] == '-' || digits[5] == ' '))
    digits.erase(5, 1);
  if (!AllDigits(digits) || (digits.size() != 5 && digits.size() != 9 && digits.size() != 11))
    return Refuse("Il codice POSTNET richiede 5, 9 o 11 cifre");
  // Each digit adds five bars, so five digits with check digit and frame bars make 1 + 30 + 1 =
  // 32.
  bars = "1";
  std::int32_t sum = 0;
  for (char c : digits) {
    bars += kPostnetPatterns[static_cast<std::size_t>(c - '0')];
    sum += c - '0';
  }
  // Brings the digit sum up to a multiple of ten: "12345" adds up to 15 and gets a 5, and a sum
  // already ending in 0 gets a 0.
  bars += kPostnetPatterns[static_cast<std::size_t>((10 - sum % 10) % 10)];
  bars += "1";
  return {};
}

}  // namespace pdf::barcodes
