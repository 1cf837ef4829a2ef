#pragma once
// The records that the Modello 770 prints read, as plain functions: the front-page field
// array, the withholding-payment record, the amount format of the 770 pages and the quadro SX
// record. Every function takes the stored bytes and gives new texts; none of them writes a
// record, so a print never changes stored data.
#include <array>
#include <string>
#include <string_view>

namespace print770 {

// Amount format of the 770 pages: the numeric value of `stored` written as its integer part,
// "." and two decimals (the cents rounded on their own with the offset 0.499, carried into
// the integer part at 100), blank-padded to 12 characters; zero gives 12 blanks. A negative
// value is written with a leading "-"; a value of a thousand million or more is written whole
// (longer than 12 characters): the text is only drawn, never stored.
std::string FormatPrintAmount(std::string_view stored);
// The stand-alone quadro SX print's form: the same, except that zero gives "0.00".
std::string FormatStandaloneAmount(std::string_view stored);
// The integer part of an amount text (up to its "."), right-aligned in `width` characters;
// a longer integer part is kept whole.
std::string IntegerPart(std::string_view amountText, std::size_t width);
// `text` without blanks at either end, right-aligned in `width` characters (kept whole when
// longer).
std::string RightAlign(std::string_view text, std::size_t width);

// --- front-page field array (slots 0..102)
inline constexpr int kFrontPageSlotCount = 103;
using FrontPageFieldArray = std::array<std::string, kFrontPageSlotCount>;

struct SupplementPlace {
  int position;
  int width;
};
// Places of supplement fields 50..102 in record 3 (index = field number; others unused).
extern const std::array<SupplementPlace, kFrontPageSlotCount> kSupplementFields;

// Fills the array from record 1 (slots 1..44, as stored) and record 3 (slots 50..102 when
// the record is live, else blanks for 50..101 and an empty 102), then adjusts slots 55..57
// by the length of the agent's fiscal code (11: defaults "1" and "6"; 16: cleared).
FrontPageFieldArray ReadFrontPageFields(std::string_view record1, std::string_view record3);
// The agent's name as the print sets agentName: slot 5 followed by slot 6.
std::string AgentName(const FrontPageFieldArray& slots);

// Characters 1..16 of `taxCode`, each followed by `blanks` blanks (1: the 770 headers,
// 2: the stand-alone quadro SX header).
std::string SpacedTaxCode(std::string_view taxCode, int blanks);

// --- withholding-payment record (300 bytes)
inline constexpr int kWithholdingRecordLength = 300;
inline constexpr int kWithholdingFieldCount = 18;
inline constexpr int kPrintMarkPosition = 127;   // field 18
inline constexpr int kSectionCodePosition = 93;  // field 11
struct FieldPlace {
  int position;
  int width;
};
extern const std::array<FieldPlace, kWithholdingFieldCount + 1> kWithholdingFields;

struct WithholdingPaymentRecord {
  bool live = false;
  // Fields 1..18 as drawn: the stored characters, amounts 3, 7, 8 and 9 in the amount
  // format; all blanks for a record that is not live.
  std::array<std::string, kWithholdingFieldCount + 1> field;
  char sectionCode() const { return field[11].empty() ? ' ' : field[11][0]; }
};
WithholdingPaymentRecord SplitWithholdingPaymentRecord(std::string_view record);

// --- quadro SX record (record 4 of the front-page file)
inline constexpr int kSxSlotCount = 87;  // slots 0..86
using SxFields = std::array<std::string, kSxSlotCount>;
enum class SxForm { Print770, StandAlone };
// Cuts the record (blanks for one that is not live), formats the amounts in the form's amount
// format, right-aligns the printed amounts in 12 characters and clears field 22 when field 24
// is zero. Fields 23 and 24 become their integer part right-aligned in 9 characters, whole
// (the stand-alone form shows 0 for zero, the 770 form blanks).
SxFields PrepareSxFields(std::string_view record, SxForm form);

struct SxValue {
  float x;
  float y;
  int field;
};
// The 45 values of the quadro SX page in drawing order (field 15 is drawn twice, at orders 4
// and 11, as the page's table has it).
extern const std::array<SxValue, 45> kSxDrawingTable;

}  // namespace print770
