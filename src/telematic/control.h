#pragma once
// The run's control of what the telematic file will hold, made before anything is written,
// as the receiver's control does on its side: every element value the run composes is
// checked against the form its element takes, by one table of element forms, and every
// value that fails is a line of the check report (where, which field and element, the
// value as stored and why).
//
// The control composes each employee's records as the build does, into nothing, and sees
// every element row the composition comes to: the value composed and the stored value it
// came from, so that a value the number reading would not read whole (letters, commas,
// inner blanks, exponents, more digits than the element holds) is refused rather than
// written as the part that was read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "telematic/elements.h"
#include "telematic/records.h"

namespace telematic {

// The forms an element's value takes.
enum class Form : std::uint8_t {
  Text,          // any text of the bytes the file carries
  Amount,        // a number read whole (a sign, digits, "." and decimals), not below 0, at most 13 integer digits
  WholeNumber,   // the same, at most 16 integer digits, with no decimals but zeros
  DayCount,      // digits only; a count above 365 is sent as 365
  Digits,        // a code of 1 to `width` digits
  Months,        // a number of months: 1 or 2 digits, at most 12
  DayMonth,      // a day and a month of the income year (ggmm), from a field and the next one
  Date,          // a real date ddmmyyyy, of the years 1900 to 2099
  TaxCode,       // a fiscal code with its check character, or a VAT number with its check digit,
                 // checked and sent in capitals
  // Values bounded by what they mean:
  Percentage,    // an amount read whole, 0 to 100
  YearDays,      // days of the income year: 1 to 3 digits, at most 365
  PairMonths,    // the months of a years-and-months pair: 1 or 2 digits, at most 11
  BirthDate,     // a real date ddmmyyyy not after the income year
  Listed,        // one of the values of a list
  LongText,      // a text whose first piece does not begin with "+"
  RequiredName,  // a long text that is not blank
  Province,      // a province's two letters, or blank (sent in capitals)
  Municipality,  // a municipality's code: a letter and three digits, or blank (sent in capitals)
};

// When a front-page row of the table is checked: the fields of the positional records A
// and B, and the run's own choices.
enum class Carried : std::uint8_t {
  Composed,          // an element row: checked wherever the composition comes to it
  Always,
  ByCompany,         // record B's representative block: an agent that is not a person
  WithQuadroCt,      // field 16 is "X"
  WithIntermediary,  // an intermediary's fiscal code is given
};

struct ElementForm {
  // The element code ("?" stands for any character); for a front-page field of records A
  // and B, the field's name in a problem line.
  std::string_view element;
  Form form = Form::Text;
  int width = 0;                   // Digits
  std::string_view allowed = {};   // Listed: the values, each followed by '|'
  const char* values = "";         // Listed: the allowed values, as a problem line gives them
  int frontField = 0;              // a front-page field checked on its own (records A and B)
  Carried carried = Carried::Composed;
  bool blankPasses = true;         // TaxCode, Date: a blank value is no element
  const char* name = "";           // an element row: the field's name before its code, when it has one
};

// The table: the rows named, then the form an element row's encoding gives.
std::vector<ElementForm> ElementFormTable();
ElementForm FormOfRow(const ElementRow& row);

// Why a composed element value is not of its element's form, empty when it is: `code` and
// its 16-character value, `continuation` when it follows an element of the same code.
// The forms that look at stored values look at the value's shape only.
std::string ComposedValueFault(std::string_view code, std::string_view value, bool continuation);

// A value as a problem line shows it: a byte the file cannot carry below 32 (or 127) as
// <hex>, the others as they are.
std::string ShownBare(std::string_view value);
// Field `index` of an employee record as stored, at its width.
std::string_view EmployeeFieldAt(std::string_view record, int index);

// The control of one run: the front page, then each exported employee.
class PreWriteChecks {
 public:
  PreWriteChecks();
  PreWriteChecks(const PreWriteChecks&) = delete;
  PreWriteChecks& operator=(const PreWriteChecks&) = delete;
  ~PreWriteChecks();

  // The kind of supply ('N', 'A' or 'S'): an annulment sends no record G.
  void SetSupplyKind(char kind) { kind_ = kind; }
  // The front page as the run holds it; `storedRecord`, record 1 as read, names a byte
  // the file cannot carry as it is stored (the run holds the page upper-cased).
  void Front(const FrontFields& front, bool intermediary, std::string_view producerTaxCode,
             std::string_view storedRecord = {});
  // One exported employee: record `number` as read.
  void Employee(long number, std::string_view record);

  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  class Watch;
  void Add(const std::string& where, const std::string& field, std::string_view value, const std::string& why);

  char kind_ = 'N';
  FrontFields front_;
  std::vector<std::string> problems_;
  std::unique_ptr<Watch> watch_;
};

}  // namespace telematic
