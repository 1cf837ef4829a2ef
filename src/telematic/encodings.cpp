/*
 * Turns field values into 16-character element values and packs them, each behind its 8-character
 * code, into framed 1,900-byte records. The functions ending in Chars fill an array the caller
 * owns, and those that can refuse return false; the string versions wrap them or build the same
 * bytes on their own. In the writer, an element record is begun, filled by AppendElement and
 * closed, and both it and positional records leave through Emit, which numbers them and hands them
 * to the sink. The header is kept between records so that a full one can be continued. The first
 * failed write clears a flag that stops all later output.
 */
#include "telematic/encodings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "recordfiles/fields.h"

using namespace recordfiles;

namespace telematic {
namespace {

// "+" and the first 15 characters of `piece`, blank-padded to 16.
std::string ContinuationValue(std::string_view piece) {
  std::string value(kValueLength, ' ');
  value[0] = '+';
  piece = piece.substr(0, kValueLength - 1);
  value.replace(1, piece.size(), piece);
  return value;
}

}  // namespace

namespace {

// The amount's text from its whole cents.
void PutCents(unsigned long long integer, unsigned cents, ValueChars& value) {
  // Integer part right-aligned in 13 (thirteen zeros for 0), "," and two decimals.
  value.fill(integer == 0 ? '0' : ' ');
  value[13] = ',';
  value[14] = static_cast<char>('0' + cents / 10);
  value[15] = static_cast<char>('0' + cents % 10);
  // Digits are laid from the units at index 12 leftwards: 1234 fills indexes 9 to 12 and the
  // blanks before it stay. The integer part must be below 10^13, because a fourteenth digit would
  // land before the array.
  for (int at = 12; integer > 0; --at, integer /= 10) value[static_cast<size_t>(at)] = static_cast<char>('0' + integer % 10);
}

}  // namespace

void CentsChars(std::uint64_t cents, ValueChars& value) {
  PutCents(static_cast<unsigned long long>(cents / 100), static_cast<unsigned>(cents % 100), value);
}

namespace {

// A plain decimal as the employee file stores it: blanks around it, a sign, 1 to 13 digits,
// and a point with at most two decimals.
struct PlainDecimal {
  bool negative = false;
  std::string_view digits;  // the whole part as it stands
  std::int64_t whole = 0;
  // Preset to zeros so that a missing decimal counts as 0: "12.5" leaves {'5', '0'} and gives 1250
  // cents.
  char decimals[2] = {'0', '0'};

  // The sign is applied last, so "-0.50" still gives -50 although its whole part is 0. Thirteen
  // digits times 100 fit easily in 64 bits.
  std::int64_t Cents() const {
    const std::int64_t cents = whole * 100 + (decimals[0] - '0') * 10 + (decimals[1] - '0');
    return negative ? -cents : cents;
  }
};

// Expects a freshly made `d`, since the sign and decimals are set only when the text has them. On
// false, `d` may be partly filled and must not be used.
bool ReadPlainDecimal(std::string_view text, PlainDecimal& d) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p < end && (*p == '+' || *p == '-')) d.negative = *p++ == '-';
  const char* digits = p;
  // Past 13 digits the text is refused below: the digits are only counted, never added up.
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (p - digits < 14) d.whole = d.whole * 10 + (*p - '0');
  }
  const auto count = p - digits;
  if (count == 0 || count > 13) return false;
  d.digits = std::string_view(digits, static_cast<size_t>(count));
  if (p < end && *p == '.') {
    ++p;
    // Stops after two decimals, so a third one leaves `p` short of the end and the text is
    // refused: "1.234" fails, while "5." passes as 5.00.
    for (int i = 0; i < 2 && p < end && *p >= '0' && *p <= '9'; ++i, ++p) d.decimals[i] = *p;
  }
  return p == end;
}

}  // namespace

// A negative or zero amount is also a success here; `cents` is left untouched only when the text
// is refused.
bool PlainAmountCents(std::string_view text, std::int64_t& cents) {
  PlainDecimal d;
  if (!ReadPlainDecimal(text, d)) return false;
  cents = d.Cents();
  return true;
}

bool PlainAmountChars(std::string_view text, std::int64_t& cents, bool& written, ValueChars& value) {
  return PlainAmountChars(text, cents, written, value.data());
}

bool AmountChars(double number, ValueChars& value) {
  // Written as !(number > 0) so that NaN, which fails every comparison, is refused along with zero
  // and negatives.
  if (!(number > 0) || !std::isfinite(number) || number >= 1e13) return false;
  // Round half up on the decimal digits the number reads as, not on its binary fraction.
  // Below 2^42 two decimals of three places cannot read as the same double, so when
  // thousandths m/1000 read back as the number they are its shortest decimal form.
  if (number < 4e12) {
    const double thousandths = std::nearbyint(number * 1000);
    if (thousandths / 1000 == number) {
      const auto m = static_cast<unsigned long long>(thousandths);
      // 12.996 gives m = 12996, so 1299 cents plus 1 for the last digit 6, written as 13,00. 1.005
      // gives m = 1005 and 1,01, though its binary value lies just below the half.
      const unsigned long long cents = m / 10 + (m % 10 >= 5 ? 1 : 0);
      PutCents(cents / 100, static_cast<unsigned>(cents % 100), value);
      return true;
    }
  }
  char buffer[400];
  // Without a precision argument, to_chars gives the shortest digits that read back as the same
  // double, so the rounding below works on decimal digits here too. The buffer also has room for
  // the long run of zeros of a tiny number.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  if (ec != std::errc()) return false;
  const std::string_view fixed(buffer, static_cast<size_t>(end - buffer));
  const size_t point = fixed.find('.');
  const std::string_view whole = fixed.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : fixed.substr(point + 1);
  // Places past the end of the fraction read as 0, so "7" and "7.5" need no cases of their own.
  auto digit = [&](size_t i) { return i < fraction.size() ? fraction[i] - '0' : 0; };
  unsigned long long integer = 0;
  for (char c : whole) integer = integer * 10 + static_cast<unsigned>(c - '0');
  unsigned cents = static_cast<unsigned>(digit(0) * 10 + digit(1));
  // The increment happens only when the third decimal rounds up, and 100 cents carry into the
  // whole part: 2.9951 has 99 cents and a third digit 5, so it becomes 3,00.
  if (digit(2) >= 5 && ++cents == 100) {
    cents = 0;
    ++integer;
  }
  // Checked again because the carry can add a digit: a number just under 10^13 with .998 rounds up
  // to 10^13, which no longer fits in 13 places.
  if (integer >= 10000000000000ULL) return false;
  PutCents(integer, cents, value);
  return true;
}

namespace {
std::string ToString(const ValueChars& value) { return std::string(value.data(), value.size()); }
}  // namespace

std::optional<std::string> AmountValue(double number) {
  ValueChars value;
  if (!AmountChars(number, value)) return std::nullopt;
  return ToString(value);
}

bool WholeNumberChars(double number, ValueChars& value) {
  // Below 10^16 the number has at most 16 digits, so the loop that fills from the right cannot run
  // past the start of the value.
  if (!(number > 0) || !std::isfinite(number) || number >= 1e16) return false;
  auto integer = static_cast<unsigned long long>(std::floor(number));
  value.fill(' ');
  for (int at = kValueLength - 1; integer > 0; --at, integer /= 10) {
    value[static_cast<size_t>(at)] = static_cast<char>('0' + integer % 10);
  }
  return true;
}

std::optional<std::string> WholeNumberValue(double number) {
  ValueChars value;
  if (!WholeNumberChars(number, value)) return std::nullopt;
  return ToString(value);
}

bool TaxCodeChars(std::string_view text, ValueChars& value) {
  std::string_view trimmed = TrimBoth(text);
  // The length is tested after trimming and before anything is composed, so a refused code leaves
  // `value` as it was.
  if (trimmed.size() != 16 && trimmed.size() != 11) return false;
  TextChars(trimmed, value);
  for (char& c : value) c = AsciiCapital(c);
  return true;
}

std::optional<std::string> TaxCodeValue(std::string_view text) {
  ValueChars value;
  if (!TaxCodeChars(text, value)) return std::nullopt;
  return ToString(value);
}

void TextChars(std::string_view text, ValueChars& value) {
  value.fill(' ');
  text = text.substr(0, kValueLength);
  std::copy(text.begin(), text.end(), value.begin());
}

// The text keeps its place within the field and is not pushed to the right edge: "7" at width 3
// gives 13 blanks, "7" and two blanks. `width` must be from 0 to 16.
void RightAlignedChars(std::string_view text, int width, ValueChars& value) {
  value.fill(' ');
  text = text.substr(0, static_cast<size_t>(width));
  std::copy(text.begin(), text.end(), value.begin() + (kValueLength - width));
}

// Here the text always ends at the last character, so "7" lands there for any width of at least 1;
// the width only limits how many characters are kept.
void TrimmedRightAlignedChars(std::string_view text, int width, ValueChars& value) {
  value.fill(' ');
  text = TrimBoth(text).substr(0, static_cast<size_t>(width));
  std::copy(text.begin(), text.end(), value.end() - static_cast<std::ptrdiff_t>(text.size()));
}

// " 7 " at width 3 gives 13 blanks and "007"; a blank text gives "000", and "1234" is cut to
// "123".
void ZeroFilledChars(std::string_view text, int width, ValueChars& value) {
  value.fill(' ');
  text = TrimBoth(text).substr(0, static_cast<size_t>(width));
  const auto start = value.begin() + (kValueLength - width);
  std::fill(start, value.end() - static_cast<std::ptrdiff_t>(text.size()), '0');
  std::copy(text.begin(), text.end(), value.end() - static_cast<std::ptrdiff_t>(text.size()));
}

std::string TextValue(std::string_view text) { return FitField(text, kValueLength); }

std::vector<std::string> LongTextValues(std::string_view text, LongTextStart start) {
  std::string_view trimmed = TrimBoth(text);
  std::vector<std::string> values;
  values.push_back(FitField(start == LongTextStart::AsStored ? text : trimmed, kValueLength));
  if (trimmed.size() <= kValueLength) return values;
  // Characters 17 to 31, then the trimmed remainder in pieces of 15 while any is left.
  values.push_back(ContinuationValue(trimmed.substr(kValueLength)));
  // Trimming at each cut drops blanks that fall there, so these later pieces start with text right
  // after the "+". Forty characters without blanks give three values, holding 16, 15 and 9 of
  // them.
  std::string_view rest = trimmed.size() > 31 ? TrimBoth(trimmed.substr(31)) : std::string_view();
  while (!rest.empty()) {
    values.push_back(ContinuationValue(rest));
    rest = rest.size() > kValueLength - 1 ? TrimBoth(rest.substr(kValueLength - 1)) : std::string_view();
  }
  return values;
}

std::string RightAlignedValue(std::string_view text, int width) {
  return std::string(static_cast<size_t>(kValueLength - width), ' ') + FitField(text, width);
}

std::string TrimmedRightAlignedValue(std::string_view text, int width) {
  std::string_view trimmed = TrimBoth(text).substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(kValueLength) - trimmed.size(), ' ') + std::string(trimmed);
}

std::string ZeroFill(std::string_view text, int width) {
  std::string_view trimmed = TrimBoth(text).substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - trimmed.size(), '0') + std::string(trimmed);
}

// The value must have at most `width` digits, because ZeroFill keeps the leading ones: 7 at width
// 3 gives "007".
std::string CounterText(long value, int width) { return ZeroFill(std::to_string(value), width); }

std::string ZeroFilledValue(std::string_view text, int width) {
  return std::string(static_cast<size_t>(kValueLength - width), ' ') + ZeroFill(text, width);
}

std::string FlagValue() { return std::string(15, ' ') + "1"; }

bool DayCountChars(std::string_view source, ValueChars& value) {
  const double days = TextToNumber(source);
  if (!(days > 0)) return false;
  // The number only decides whether to write and whether to cap; the characters come from the
  // source text itself, so "45" becomes "045" and "366" becomes "365".
  ZeroFilledChars(days > 365 ? std::string_view("365") : source, 3, value);
  return true;
}

std::optional<std::string> DayCountValue(std::string& source) {
  ValueChars value;
  if (!DayCountChars(source, value)) return std::nullopt;
  // Changes the caller's string, so later reads of it see the capped count. A source that gives no
  // value has already returned unchanged.
  if (TextToNumber(source) > 365) source = "365";
  return std::string(value.data(), value.size());
}

void FlagChars(ValueChars& value) {
  value.fill(' ');
  value[kValueLength - 1] = '1';
}

std::string MakeElement(std::string_view code, std::string_view value) {
  // The code is padded to 8 before the value is joined, so the value starts at the ninth character
  // even after a short code.
  return FitField(FitField(code, kCodeLength) + std::string(value.substr(0, kValueLength)),
                  kElementLength);
}

std::string FramePositional(std::string_view record) {
  std::string framed(record.substr(0, kDataEnd));
  framed.resize(kDataEnd, ' ');
  framed += "A\r\n";
  return framed;
}

bool TelematicWriter::Emit(std::string_view record) {
  if (!ok_) return false;
  // The number is taken before the write, so the first record is 1, while the count by type grows
  // only once the sink has accepted the record.
  ++recordNumber_;
  if (!sink_.Put(recordNumber_, record)) {
    ok_ = false;
    return false;
  }
  // The cast keeps the index within 0 to 255 where char is signed. The record must not be empty,
  // as its first byte is its type.
  ++counts_[static_cast<unsigned char>(record[0])];
  return true;
}

bool TelematicWriter::EmitElementRecord() {
  if (!ok_) return false;
  char* record = openRecord_;
  // The frame takes offsets 1897 to 1899. Seventy-five elements end at offset 1889, so it never
  // overwrites one.
  record[kDataEnd] = 'A';
  record[kDataEnd + 1] = '\r';
  record[kDataEnd + 2] = '\n';
  return Emit(std::string_view(record, kRecordLength));
}

void TelematicWriter::StartElementRecord() {
  // Room is asked for anew for each record, since the previous one has been handed over. Without
  // room from the sink, or after a failure, the writer's own buffer is used, so the pointer is
  // always valid.
  char* room = ok_ ? sink_.Claim() : nullptr;
  openRecord_ = room != nullptr ? room : record_.data();
  std::copy(header_.begin(), header_.end(), openRecord_);
  // Everything after the header is blanked because AppendElement copies only the characters it is
  // given and relies on blanks for the rest.
  std::fill(openRecord_ + kHeaderLength, openRecord_ + kRecordLength, ' ');
  elements_ = 0;
}

bool TelematicWriter::WritePositional(std::string_view record) {
  // The open record goes first to keep the file in order. Its result needs no check here: a
  // failure is remembered, and Emit then returns false.
  if (open_) CloseRecord();
  return Emit(FramePositional(record));
}

void TelematicWriter::BeginElementRecord(std::string_view header) {
  // Must come before the new header is stored and the buffer restarted, or the elements already
  // gathered would be lost.
  if (open_) CloseRecord();
  header = header.substr(0, kHeaderLength);
  header_.fill(' ');
  std::copy(header.begin(), header.end(), header_.begin());
  StartElementRecord();
  open_ = true;
}

void TelematicWriter::AppendElement(std::string_view code, std::string_view value) {
  if (!open_ || !ok_) return;
  // Tested before adding rather than after, so exactly 75 elements make one record and only a 76th
  // opens a continuation; no empty continuation is written.
  if (elements_ == kMaxElements) {
    EmitElementRecord();
    StartElementRecord();
  }
  // Code and value in place; the record is blank where they are shorter.
  char* at = openRecord_ + kHeaderLength + static_cast<std::ptrdiff_t>(elements_) * kElementLength;
  code = code.substr(0, kCodeLength);
  value = value.substr(0, kValueLength);
  std::copy(code.begin(), code.end(), at);
  std::copy(value.begin(), value.end(), at + kCodeLength);
  ++elements_;
}

bool TelematicWriter::CloseRecord() {
  // Closing twice is harmless: with no record open, this only reports whether all writes so far
  // succeeded. An open record is written even if it holds no elements.
  if (!open_) return ok_;
  open_ = false;
  elements_ = 0;
  return EmitElementRecord();
}

void FormatAmount(TelematicWriter& writer, std::string_view code, double number) {
  ValueChars value;
  if (AmountChars(number, value)) writer.AppendElement(code, value);
}

void FormatWholeNumber(TelematicWriter& writer, std::string_view code, double number) {
  ValueChars value;
  if (WholeNumberChars(number, value)) writer.AppendElement(code, value);
}

int AppendLongText(TelematicWriter& writer, std::string_view code, std::string_view text,
                   LongTextStart start, bool onlyWhenNotBlank) {
  const std::string_view trimmed = TrimBoth(text);
  if (onlyWhenNotBlank && trimmed.empty()) return 0;
  // The same pieces as LongTextValues, each composed in one value in place.
  ValueChars value;
  // A blank text that gets this far still yields one blank element, and the function returns 1.
  TextChars(start == LongTextStart::AsStored ? text : trimmed, value);
  writer.AppendElement(code, value);
  if (trimmed.size() <= kValueLength) return 1;
  auto continuation = [&](std::string_view piece) {
    // The same array serves every piece, so it is blanked first; otherwise a short last piece
    // would keep the tail of the one before.
    value.fill(' ');
    value[0] = '+';
    piece = piece.substr(0, kValueLength - 1);
    std::copy(piece.begin(), piece.end(), value.begin() + 1);
    writer.AppendElement(code, value);
  };
  int pieces = 1;
  continuation(trimmed.substr(kValueLength));
  ++pieces;
  std::string_view rest = trimmed.size() > 31 ? TrimBoth(trimmed.substr(31)) : std::string_view();
  while (!rest.empty()) {
    continuation(rest);
    ++pieces;
    rest = rest.size() > kValueLength - 1 ? TrimBoth(rest.substr(kValueLength - 1)) : std::string_view();
  }
  return pieces;
}

}  // namespace telematic
