#include "telematic/encodings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace telematic {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string RightAlign(std::string_view digits, int width) {
  if (static_cast<int>(digits.size()) >= width) return std::string(digits.substr(0, width));
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + std::string(digits);
}

// The shortest fixed-point text that reads back as `number` (no exponent).
std::string ShortestFixed(double number) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// "+" and the first 15 characters of `piece`, blank-padded to 16.
std::string ContinuationValue(std::string_view piece) {
  std::string value(kValueLength, ' ');
  value[0] = '+';
  piece = piece.substr(0, kValueLength - 1);
  value.replace(1, piece.size(), piece);
  return value;
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  bool digits = false;
  for (skipBlanks(); i < text.size() && IsDigit(text[i]); ++i, skipBlanks()) {
    clean += text[i];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    clean += '.';
    for (skipBlanks(); i < text.size() && IsDigit(text[i]); ++i, skipBlanks()) {
      clean += text[i];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    while (j < text.size() && IsBlank(text[j])) ++j;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool expDigits = false;
    for (; j < text.size(); ++j) {
      if (IsBlank(text[j])) continue;
      if (!IsDigit(text[j])) break;
      exponent += text[j];
      expDigits = true;
    }
    if (expDigits) clean += exponent;
  }
  if (clean.back() == '.') clean.pop_back();
  if (clean == "-") return 0.0;
  double value = 0.0;
  const char* first = clean.data();
  auto [ptr, ec] = std::from_chars(first, first + clean.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return clean.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  (void)ptr;
  return value;
}

std::optional<std::string> AmountValue(double number) {
  if (!(number > 0) || !std::isfinite(number) || number >= 1e13) return std::nullopt;
  // Round half up on the decimal digits the number reads as, not on its binary fraction.
  std::string fixed = ShortestFixed(number);
  size_t point = fixed.find('.');
  std::string whole = fixed.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
  fraction.resize(std::max<size_t>(fraction.size(), 3), '0');
  unsigned long long cents = std::stoull(whole) * 100 +
                             static_cast<unsigned long long>((fraction[0] - '0') * 10 + (fraction[1] - '0'));
  if (fraction[2] >= '5') ++cents;
  unsigned long long integer = cents / 100;
  unsigned cent = static_cast<unsigned>(cents % 100);
  if (integer >= 10000000000000ULL) return std::nullopt;
  std::string integerText =
      integer == 0 ? std::string(13, '0') : RightAlign(std::to_string(integer), 13);
  std::string decimals{static_cast<char>('0' + cent / 10), static_cast<char>('0' + cent % 10)};
  return integerText + "," + decimals;
}

std::optional<std::string> WholeNumberValue(double number) {
  if (!(number > 0) || !std::isfinite(number) || number >= 1e16) return std::nullopt;
  auto integer = static_cast<unsigned long long>(std::floor(number));
  if (integer == 0) return std::string(16, ' ');
  return RightAlign(std::to_string(integer), 16);
}

std::optional<std::string> TaxCodeValue(std::string_view text) {
  std::string_view trimmed = Trim(text);
  if (trimmed.size() == 16) return std::string(trimmed);
  if (trimmed.size() == 11) return std::string(trimmed) + "     ";
  return std::nullopt;
}

std::string TextValue(std::string_view text) { return Fit(text, kValueLength); }

std::vector<std::string> LongTextValues(std::string_view text, LongTextStart start) {
  std::string_view trimmed = Trim(text);
  std::vector<std::string> values;
  values.push_back(Fit(start == LongTextStart::AsStored ? text : trimmed, kValueLength));
  if (trimmed.size() <= kValueLength) return values;
  // Characters 17 to 31, then the trimmed remainder in pieces of 15 while any is left.
  values.push_back(ContinuationValue(trimmed.substr(kValueLength)));
  std::string_view rest = trimmed.size() > 31 ? Trim(trimmed.substr(31)) : std::string_view();
  while (!rest.empty()) {
    values.push_back(ContinuationValue(rest));
    rest = rest.size() > kValueLength - 1 ? Trim(rest.substr(kValueLength - 1)) : std::string_view();
  }
  return values;
}

std::string RightAlignedValue(std::string_view text, int width) {
  return std::string(static_cast<size_t>(kValueLength - width), ' ') + Fit(text, width);
}

std::string TrimmedRightAlignedValue(std::string_view text, int width) {
  std::string_view trimmed = Trim(text).substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(kValueLength) - trimmed.size(), ' ') + std::string(trimmed);
}

std::string ZeroFill(std::string_view text, int width) {
  std::string_view trimmed = Trim(text).substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - trimmed.size(), '0') + std::string(trimmed);
}

std::string CounterText(long value, int width) { return ZeroFill(std::to_string(value), width); }

std::string ZeroFilledValue(std::string_view text, int width) {
  return std::string(static_cast<size_t>(kValueLength - width), ' ') + ZeroFill(text, width);
}

std::string FlagValue() { return std::string(15, ' ') + "1"; }

std::optional<std::string> DayCountValue(std::string& source) {
  double days = TextToNumber(source);
  if (days > 365) source = "365";
  if (!(days > 0)) return std::nullopt;
  return std::string(13, ' ') + ZeroFill(source, 3);
}

std::string MakeElement(std::string_view code, std::string_view value) {
  return Fit(std::string(Fit(code, kCodeLength)) + std::string(value.substr(0, kValueLength)),
             kElementLength);
}

bool StringSink::Put(long number, std::string_view record) {
  if (failAfter && number > limit) return false;
  size_t at = static_cast<size_t>(number - 1) * kRecordLength;
  if (bytes.size() < at + record.size()) bytes.resize(at + record.size(), ' ');
  bytes.replace(at, record.size(), record);
  return true;
}

bool TelematicWriter::Emit(std::string& record) {
  if (!ok_) return false;
  record.resize(kDataEnd, ' ');
  record += "A\r\n";
  ++recordNumber_;
  if (!sink_.Put(recordNumber_, record)) {
    ok_ = false;
    return false;
  }
  ++counts_[static_cast<unsigned char>(record[0])];
  return true;
}

bool TelematicWriter::WritePositional(std::string_view record) {
  if (open_) CloseRecord();
  std::string buffer(record.substr(0, kDataEnd));
  return Emit(buffer);
}

void TelematicWriter::BeginElementRecord(std::string_view header) {
  if (open_) CloseRecord();
  header_ = Fit(header, kHeaderLength);
  buffer_ = header_;
  buffer_.reserve(kRecordLength);
  elements_ = 0;
  open_ = true;
}

void TelematicWriter::AppendElement(std::string_view code, std::string_view value) {
  if (!open_ || !ok_) return;
  if (elements_ == kMaxElements) {
    Emit(buffer_);
    buffer_ = header_;
    elements_ = 0;
  }
  buffer_ += MakeElement(code, value);
  ++elements_;
}

bool TelematicWriter::CloseRecord() {
  if (!open_) return ok_;
  open_ = false;
  elements_ = 0;
  return Emit(buffer_);
}

void FormatAmount(TelematicWriter& writer, std::string_view code, double number) {
  writer.AppendIf(code, AmountValue(number));
}

void FormatWholeNumber(TelematicWriter& writer, std::string_view code, double number) {
  writer.AppendIf(code, WholeNumberValue(number));
}

void AppendLongText(TelematicWriter& writer, std::string_view code, std::string_view text,
                    LongTextStart start, bool onlyWhenNotBlank) {
  if (onlyWhenNotBlank && Trim(text).empty()) return;
  for (const std::string& value : LongTextValues(text, start)) writer.AppendElement(code, value);
}

}  // namespace telematic
