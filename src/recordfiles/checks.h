#pragma once
// Checks of Italian identification numbers. Each sets Answers().outcome (0 valid, 1 wrong),
// shows its own message when the number is wrong and also returns whether it is valid.
//   "Codice errato: il cin e'   " + the expected check digit or character: a wrong check.
//   "Codice FORMALMENTE errato": blanks, missing or foreign characters.
// The empty-field placeholders ("0" + 10 blanks for a VAT number, "0" + 15 blanks for a
// fiscal code) are accepted without a check.
#include <string>
#include <string_view>

namespace recordfiles {

// Partita IVA: characters 1 to 11, all digits, the 11th the check digit.
bool CheckVatNumber(std::string_view text);

// Codice fiscale of a person: characters 1 to 16, capital letters and digits (small letters
// are valued but never match the check character), the 16th the check character.
bool CheckFiscalCode(std::string_view text);

// How a fault names a wrong check: in the record layer's own words ("il cin e'   "), or
// as a fiscal code's check character or a VAT number's check digit.
enum class CheckWording { kRecordLayer, kNamed };

// The same checks without a message box or a change to Answers(): empty when the number is
// valid, else the text the check would show (with `wording`, a wrong check named so). The
// empty-field placeholders pass here too.
std::string VatNumberFault(std::string_view text, CheckWording wording = CheckWording::kRecordLayer);
std::string FiscalCodeFault(std::string_view text, CheckWording wording = CheckWording::kRecordLayer);

// The years a real date may have.
inline constexpr int kFirstDateYear = 1900;
inline constexpr int kLastDateYear = 2099;

// A real date: ddmmyyyy, eight digits naming a day of the calendar from kFirstDateYear to
// kLastDateYear.
bool IsRealDate(std::string_view text);

// Whether `day` of `month` (1 to 12) is a day of the calendar in `year`, leap years counted.
bool IsCalendarDay(int day, int month, int year);

}  // namespace recordfiles
