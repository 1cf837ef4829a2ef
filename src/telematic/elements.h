#pragma once
// Element tables: each row says where an element's value comes from, how it is encoded,
// when it is written and which report total it feeds. The order of a table is the order
// of the elements in the record. A row that needs more than the table can say is written
// by code next to its table, using the same encodings.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telematic/encodings.h"
#include "telematic/records.h"

namespace telematic {

// The run's totals for the check report, indexes 0 to 30 (1 to 22 printed): total 1 counts
// the employees with a G record, every other total adds whole cents as integers, so that
// the report squares with the file to the cent whatever the number of employees.
using ReportTotals = std::array<std::int64_t, 31>;

enum class Source : std::uint8_t {
  Field,  // fieldValues(n) of the employee
  Extra,  // moreFieldValues(n) of the employee
  Front,  // front-page field n (upper-cased copy)
};

enum class Encoding : std::uint8_t {
  Amount,           // FormatAmount
  WholeNumber,      // FormatWholeNumber
  TaxCode,          // 16, or 11 + 5 blanks
  Text,             // as stored, cut to 16
  CapitalText,      // as stored in capitals, cut to 16 (provinces and municipality codes)
  TrimmedText,      // trimmed, cut to 16
  LongText,         // first piece as stored, continuations of the trimmed text
  TrimmedLongText,  // every piece from the trimmed text
  RightAligned,     // width w
  ZeroFilled,       // width w
  Flag,             // 15 blanks + "1"
  DayCount,         // at most 365, 3 digits
  TrimmedRightAligned,  // the trimmed text right-aligned in width w (16 - w blanks before it)
  Computed,         // `value` makes the value, or nothing
};

enum class When : std::uint8_t {
  ByEncoding,  // the encoding's own rule: numbers above 0, a valid tax code, a flag on "X",
               // texts always
  Always,
  NotBlank,    // the trimmed source is not empty
  Positive,    // the source reads as a number above 0
  IsX,         // the source is exactly "X"
  TwoChars,    // the trimmed source has exactly 2 characters
  OneChar,     // the trimmed source has exactly 1 character
  AtLeastTwoChars,  // the trimmed source has 2 characters or more
  LetterAOrB,  // the trimmed source is "A" or "B"
  LetterAToC,  // the source is exactly "A", "B" or "C"
  OneOrTwo,    // the source is exactly "1" or "2"
  NotX,        // the source is not "X"
  Custom,      // `test` decides
};

struct ElementRow;

// Sees every element row the composition comes to, for the run's control pass: `due` when
// the row's condition holds, `value` the 16 characters composed (a long text's first
// piece), or nullptr when none was composed. The build composes with no watch.
class CompositionWatch {
 public:
  virtual ~CompositionWatch() = default;
  virtual void Row(const ElementRow& row, bool due, const char* value) = 0;
  // Whether the watch sees the plain decimals of an amount row too (amounts bounded by what
  // they mean); a plain decimal of any other amount row is of its form and goes unseen,
  // unless it is negative.
  virtual bool SeesPlainAmount(const ElementRow& row) const = 0;
};

// The sources an element row reads: the employee's fields and the front page. In the
// builder they are read straight from the employee record as stored (the builder's cut:
// fieldValues(1..500, not 49) and moreFieldValues(1..103), each at its width, a short
// record reading as blank-filled), so that no field is copied; the field-array form
// reads the shared areas' arrays (or a test's).
class ElementSources {
 public:
  // Reads from the record set by SetRecord.
  explicit ElementSources(FrontFields& front);
  // Reads from (and replaces in) the arrays, from index 1; a missing slot reads empty.
  ElementSources(std::vector<std::string>& fields, std::vector<std::string>& extras, FrontFields& front);
  ElementSources(const ElementSources&) = delete;
  ElementSources& operator=(const ElementSources&) = delete;

  // The next employee's record; the texts replaced for the last one are dropped. The
  // record must stay where it is while its elements are composed.
  void SetRecord(std::string_view record);

  // The text of a source; valid until the next SetRecord or Replace of the same source.
  std::string_view Get(Source source, int index) {
    if (source == Source::Front) return front[static_cast<size_t>(index >= 1 && index <= 50 ? index : 0)];
    if (fields_ != nullptr) return ArraySlot(source, index);
    if (replaced_ > 0) [[unlikely]] {
      if (const std::string* text = Replaced(source, index)) return *text;
    }
    const Place place = source == Source::Extra
                            ? (index >= 1 && index < kExtraPlaces ? extraPlaces_[index] : Place{})
                            : (index >= 1 && index < kFieldPlaces ? fieldPlaces_[index] : Place{});
    return std::string_view(record_.data() + place.offset, place.width);
  }
  // Replaces a source's text for the rest of the employee (a day count capped at 365, a
  // severance part limited to the amount due).
  void Replace(Source source, int index, std::string_view text);

  FrontFields& front;
  CompositionWatch* watch = nullptr;  // the control pass's, when it composes

  // A field's place in the record: its offset and width.
  struct Place {
    std::uint16_t offset = 0;
    std::uint16_t width = 0;
  };

 private:
  struct Replacement {
    Source source = Source::Field;
    int index = 0;
    std::string text;
  };
  static constexpr int kFieldPlaces = 501;  // fields 1 to 500
  static constexpr int kExtraPlaces = 104;  // extra fields 1 to 103
  // A slot of the field arrays as it stands (empty past their end: reading never resizes
  // them, so a text read earlier stays valid), and the slot to replace, made when missing.
  std::string_view ArraySlot(Source source, int index) const;
  std::string& Slot(Source source, int index);
  const std::string* Replaced(Source source, int index) const;

  std::vector<std::string>* fields_ = nullptr;
  std::vector<std::string>* extras_ = nullptr;
  const Place* fieldPlaces_ = nullptr;
  const Place* extraPlaces_ = nullptr;
  std::string_view record_;
  std::string padded_;  // a short record, blank-filled to the cut
  std::vector<Replacement> replacements_;  // the first replaced_ are this employee's
  size_t replaced_ = 0;
};

struct ElementRow {
  std::string_view code;  // 8 characters
  Source source = Source::Field;
  int index = 0;
  Encoding encoding = Encoding::Text;
  int width = 0;  // RightAligned and ZeroFilled
  When when = When::ByEncoding;
  int total = 0;  // report total fed by the element's value, 0 for none
  bool (*test)(ElementSources&) = nullptr;  // When::Custom
  // Encoding::Computed: fills the value, false when there is none.
  bool (*value)(ElementSources&, ValueChars&) = nullptr;
  int secondTotal = 0;  // a second report total fed by the same value, 0 for none
};

// The number an element's value stands for: an amount's "," read as the decimal point.
double ValueNumber(std::string_view value);
// The same in whole cents: an amount's digits exactly, any other value's number rounded
// to the cent (0 for a value that is no number, or one beyond any amount).
std::int64_t ValueCents(std::string_view value);

// Appends the row's element(s) when its condition holds. Its totals grow by the number of
// the value written, so that they add up what the file holds: an element that is not
// written (zero, negative, a field passed over) adds nothing.
void EmitElement(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                 ReportTotals& totals);
void EmitElements(std::span<const ElementRow> table, ElementSources& sources,
                  TelematicWriter& writer, ReportTotals& totals);

}  // namespace telematic
