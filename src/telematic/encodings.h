#pragma once
// The CU telematic file's frame and value encodings.
//
// Every record is 1,900 bytes: the record type at position 1, data blank-filled to 1897,
// then "A", CR, LF. Records A, B and Z are positional. Records C, D and G carry an 89-byte
// header and then field elements of 24 bytes (8-byte code + 16-byte value) from position
// 90, at most 75 per record; an element that no longer fits opens a continuation record
// with the same header.
//
// The value encodings are small pure functions returning the exact 16-byte value, or
// nothing when the element is not to be written.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/numbers.h"

namespace telematic {

inline constexpr int kRecordLength = 1900;
inline constexpr int kDataEnd = 1897;       // last position of record data
inline constexpr int kHeaderLength = 89;    // header of C, D and G records
inline constexpr int kElementLength = 24;
inline constexpr int kCodeLength = 8;
inline constexpr int kValueLength = 16;
inline constexpr int kMaxElements = 75;     // positions 90-1889

// The numeric reading of every stored field is the record layer's TextToNumber: blanks
// (" " only) are skipped wherever they stand; an optional sign, digits, an optional "." with digits
// and an optional exponent make the number; the first other character (a "," too) ends
// it; no digits gives 0.
using recordfiles::TextToNumber;

// Amount: whole cents, rounded half up from the number's shortest decimal form, so that
// 12.996 is 13,00 and 0.29 is 0,29. Integer part right-aligned in 13 (thirteen zeros when
// it is 0), ",", two decimals. Nothing for 0, negative numbers, or more than 13 digits.
std::optional<std::string> AmountValue(double number);

// Whole number: the number rounded down, right-aligned in 16. Nothing for 0 or negative
// numbers; 0 < number < 1 gives 16 blanks. Nothing when it has more than 16 digits.
std::optional<std::string> WholeNumberValue(double number);

// Tax code: the trimmed text when it has 16 characters, or 11 characters followed by five
// blanks; nothing for any other length. Its small letters are sent as capitals: the
// receiver's form of a fiscal code is capital letters and digits, and the pages store the
// code as it was typed.
std::optional<std::string> TaxCodeValue(std::string_view text);

// Text: left-aligned, cut to 16, blank-padded.
std::string TextValue(std::string_view text);

// Long text: the first value is the first 16 characters (of the text as stored, or of the
// trimmed text); when the trimmed text is longer than 16, each further value is "+" and
// the next 15 characters of the trimmed text, while any non-blank remains.
enum class LongTextStart { AsStored, Trimmed };
std::vector<std::string> LongTextValues(std::string_view text, LongTextStart start);

// Right-aligned at width w: 16 - w blanks, then the text's w characters as stored.
std::string RightAlignedValue(std::string_view text, int width);
// The trimmed text (cut to w) right-aligned in the last w characters, blanks before it.
std::string TrimmedRightAlignedValue(std::string_view text, int width);

// Zero-filled at width w: 16 - w blanks, then the trimmed text zero-filled on the left to
// w digits (a longer text is cut to w).
std::string ZeroFilledValue(std::string_view text, int width);

// Flag: 15 blanks and "1".
std::string FlagValue();

// Day count: a source above 365 is first set to "365" in place (it stays so for the rest
// of the employee); 13 blanks and the trimmed source zero-filled to 3 digits. Nothing
// when the number is not above 0.
std::optional<std::string> DayCountValue(std::string& source);

// The trimmed text zero-filled on the left to `width` (longer text is cut to `width`).
std::string ZeroFill(std::string_view text, int width);
// A counter as `width` decimal digits, zero-filled.
std::string CounterText(long value, int width);

// The same values composed in place, without allocating: the builder's hot path. Each
// fills all 16 characters; the ones that can refuse return false (nothing to write).
using ValueChars = std::array<char, kValueLength>;
bool AmountChars(double number, ValueChars& value);
// The amount of `cents` whole cents (above 0, below 10^15).
void CentsChars(std::uint64_t cents, ValueChars& value);
// A stored amount that is a plain decimal: blanks, an optional sign, 1 to 13 digits, an
// optional "." with at most two digits, blanks. Its whole cents, exactly the cents that
// AmountChars(TextToNumber(text)) writes; false for any other text.
bool PlainAmountCents(std::string_view text, std::int64_t& cents);
// The same, composing the amount's value from the text's digits when they are above 0
// (`written`); false, with nothing composed, for any other text.
bool PlainAmountChars(std::string_view text, std::int64_t& cents, bool& written, ValueChars& value);
// The same into 16 characters at `value` (left as they were when nothing is composed);
// inline, as the builder reads hundreds of amounts per employee.
inline bool PlainAmountChars(std::string_view text, std::int64_t& cents, bool& written, char* value) {
  // One pass over the text.
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* digits = p;
  while (p < end && *p == '0') ++p;
  const char* significant = p;
  std::int64_t whole = 0;
  // Past 13 digits the text is refused below: the digits are only counted, never added up,
  // so no run of digits overflows.
  for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p) {
    if (p - digits < 14) whole = whole * 10 + (*p - '0');
  }
  const auto count = p - digits;
  if (count == 0 || count > 13) return false;
  const auto wholeDigits = static_cast<size_t>(p - significant);
  char tenths = '0', hundredths = '0';
  if (p < end && *p == '.') {
    ++p;
    if (p < end && static_cast<unsigned char>(*p - '0') <= 9) tenths = *p++;
    if (p < end && static_cast<unsigned char>(*p - '0') <= 9) hundredths = *p++;
  }
  if (p != end) return false;
  cents = whole * 100 + (tenths - '0') * 10 + (hundredths - '0');
  if (negative) cents = -cents;
  written = cents > 0;
  if (!written) return true;
  // The digits as they stand, without leading zeros, right-aligned before the comma.
  std::fill_n(value, 13, wholeDigits == 0 ? '0' : ' ');
  for (size_t i = 0; i < wholeDigits; ++i) value[13 - wholeDigits + i] = significant[i];
  value[13] = ',';
  value[14] = tenths;
  value[15] = hundredths;
  return true;
}

bool WholeNumberChars(double number, ValueChars& value);
bool TaxCodeChars(std::string_view text, ValueChars& value);
void TextChars(std::string_view text, ValueChars& value);
void RightAlignedChars(std::string_view text, int width, ValueChars& value);
void TrimmedRightAlignedChars(std::string_view text, int width, ValueChars& value);
void ZeroFilledChars(std::string_view text, int width, ValueChars& value);
void FlagChars(ValueChars& value);
// DayCountValue's value in place; the source is left as it is (the caller caps it).
bool DayCountChars(std::string_view source, ValueChars& value);

// A positional record framed: its data cut or blank-filled to position 1897, then "A", CR, LF.
std::string FramePositional(std::string_view record);

// Code + value, blank-padded (or cut) to 24 characters.
std::string MakeElement(std::string_view code, std::string_view value);

// Where the finished records go. The builder writes them through the record layer, one
// record per write; tests and the benchmark use memory.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // `number` is the record's 1-based number in the file; `record` is 1,900 bytes.
  virtual bool Put(long number, std::string_view record) = 0;
  // Room for the next record inside the sink, so that the writer composes it where it is
  // kept and its Put copies nothing; nullptr when the sink has none (the default), or when
  // making room failed.
  virtual char* Claim() { return nullptr; }
};

// Collects the records in memory (tests; target movara_telematic_testing, which the program
// does not link).
class StringSink : public RecordSink {
 public:
  bool Put(long number, std::string_view record) override;
  std::string bytes;
  bool failAfter = false;  // when set, every write after `limit` records fails
  long limit = 0;
};

// Composes records and hands each one, framed, to the sink. After a failed write every
// later call does nothing and Ok() is false.
class TelematicWriter {
 public:
  explicit TelematicWriter(RecordSink& sink) : sink_(sink) {}
  // The open record may live in the writer itself: a writer stays where it was made.
  TelematicWriter(const TelematicWriter&) = delete;
  TelematicWriter& operator=(const TelematicWriter&) = delete;

  // A positional record (A, B, Z): framed and written at once.
  bool WritePositional(std::string_view record);

  // Opens an element record (C, D, G) with its header; a record still open is closed first.
  void BeginElementRecord(std::string_view header);
  // Appends one element to the open record. When the record already holds 75 elements it
  // is written and a continuation record with the same header receives the element.
  void AppendElement(std::string_view code, std::string_view value);
  // Appends code + value when there is a value.
  void AppendIf(std::string_view code, const std::optional<std::string>& value) {
    if (value) AppendElement(code, std::string_view(*value));
  }
  // A full value: the builder's path, in place.
  void AppendElement(std::string_view code, const ValueChars& value) {
    if (!open_ || !ok_ || elements_ == kMaxElements || code.size() != kCodeLength) {
      AppendElement(code, std::string_view(value.data(), value.size()));
      return;
    }
    char* at = openRecord_ + kHeaderLength + static_cast<std::ptrdiff_t>(elements_) * kElementLength;
    std::copy_n(code.data(), kCodeLength, at);
    std::copy_n(value.data(), kValueLength, at + kCodeLength);
    ++elements_;
  }
  // Room for the next element's 16-character value, so that a value can be composed where
  // the record keeps it: the next place of the open record, or a scratch value when that
  // record is full (or none is open). TakeElement(code) then appends it. Only a value that
  // is then taken may be written there: the record keeps whatever its room holds.
  char* ValueRoom() {
    if (!open_ || !ok_ || elements_ == kMaxElements) return scratch_.data();
    return openRecord_ + kHeaderLength + static_cast<std::ptrdiff_t>(elements_) * kElementLength + kCodeLength;
  }
  void TakeElement(std::string_view code) {
    if (!open_ || !ok_ || elements_ == kMaxElements) {
      AppendElement(code, std::string_view(scratch_.data(), scratch_.size()));
      return;
    }
    char* at = openRecord_ + kHeaderLength + static_cast<std::ptrdiff_t>(elements_) * kElementLength;
    code = code.substr(0, kCodeLength);
    std::copy(code.begin(), code.end(), at);
    ++elements_;
  }
  // Writes the open element record (its header and elements, blank-filled).
  bool CloseRecord();

  bool Ok() const { return ok_; }
  bool RecordOpen() const { return open_; }
  int ElementCount() const { return elements_; }
  long RecordsWritten() const { return recordNumber_; }
  // Records written whose type (first byte) is `type`, continuation records included.
  long Count(char type) const { return counts_[static_cast<unsigned char>(type)]; }

 private:
  bool Emit(std::string_view record);
  // Frames the open element record in place and hands it to the sink.
  bool EmitElementRecord();
  // The element record afresh: the header, then blanks.
  void StartElementRecord();

  RecordSink& sink_;
  std::array<char, kRecordLength> record_{};
  char* openRecord_ = record_.data();  // where the open element record is composed
  std::array<char, kHeaderLength> header_{};
  ValueChars scratch_{};
  int elements_ = 0;
  bool open_ = false;
  bool ok_ = true;
  long recordNumber_ = 0;
  std::array<long, 256> counts_{};
};

// The encodings that also append: FormatAmount and FormatWholeNumber write code + value
// when the number is above 0.
void FormatAmount(TelematicWriter& writer, std::string_view code, double number);
void FormatWholeNumber(TelematicWriter& writer, std::string_view code, double number);
// Every piece of a long text under the same code, composed in place; with
// `onlyWhenNotBlank` nothing is written for a blank text. Returns the number of pieces.
int AppendLongText(TelematicWriter& writer, std::string_view code, std::string_view text,
                   LongTextStart start, bool onlyWhenNotBlank);

}  // namespace telematic
