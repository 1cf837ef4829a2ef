/*
 * Turns fixed-position record bytes into the texts that the 770 pages draw. Each record kind has a
 * place table giving position and width by field number; a function cuts the record by that table
 * into an array indexed by the same number, and then reworks certain slots. Amounts go through one
 * formatter, which differs between the two quadro SX forms only for zero. A record that is not
 * live gives blanks in nearly all its slots, so callers can draw without a separate case.
 */
#include "print770/print_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/numbers.h"

namespace print770 {
namespace {

using recordfiles::CutField;
using recordfiles::FitField;
using recordfiles::ReadAmount;
using recordfiles::TrimBoth;

// The result is left-aligned, with the padding behind the digits; callers that need columns pass
// it through RightAlign or IntegerPart.
std::string AmountText(std::string_view stored, bool zeroAsBlanks) {
  double v = ReadAmount(stored);
  if (!std::isfinite(v)) v = 0;
  // Tested before rounding, so only an exact zero (or a non-finite value, set to 0 above) takes
  // this way: 0.001 is still written as "0.00" in both forms.
  if (v == 0) return zeroAsBlanks ? std::string(12, ' ') : FitField("0.00", 12);
  const bool negative = v < 0;
  v = std::fabs(v);
  double i = std::floor(v);
  const double f = v - i;
  // With 0.499 an exact half goes down: 0.125 gives 12.5 + 0.499 = 12.999, so 12 cents, while
  // 0.128 gives 13.
  int c = static_cast<int>(std::floor(f * 100 + 0.499));
  // For 1.999 the cents come to 100, which would print as "1.100"; the carry makes it "2.00".
  if (c >= 100) {
    i += 1;
    c = 0;
  }
  // The largest finite double has 309 digits before the point, so the text fits with its two
  // decimals.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f.%02d", i, c);
  std::string text = negative ? "-" : "";
  text += digits;
  if (text.size() < 12) text.resize(12, ' ');
  return text;
}

}  // namespace

std::string FormatPrintAmount(std::string_view stored) { return AmountText(stored, true); }
std::string FormatStandaloneAmount(std::string_view stored) { return AmountText(stored, false); }

std::string RightAlign(std::string_view text, std::size_t width) {
  const std::string_view t = TrimBoth(text);
  std::string out;
  if (t.size() < width) out.assign(width - t.size(), ' ');
  out += t;
  return out;
}

std::string IntegerPart(std::string_view amountText, std::size_t width) {
  const std::string_view t = TrimBoth(amountText);
  // Without a "." find gives npos and the whole text is kept; a blank amount gives `width` blanks.
  return RightAlign(t.substr(0, t.find('.')), width);
}

// --- front page

namespace {
// Positions are running sums of these widths, so changing one entry moves every later field.
constexpr int kSupplementWidths[] = {
    1, 24, 2, 8, 1, 1, 2, 1, 8, 8,    // 50..59
    1, 8, 24, 2, 4, 24, 24, 24, 1, 1,  // 60..69
    1, 1, 1, 1, 16, 1, 1, 2, 1, 16,   // 70..79
    1, 16, 1, 16, 1, 1, 8, 2, 12, 8,  // 80..89
    16, 2, 16, 24, 24, 2, 1, 12, 1, 1,  // 90..99
    1, 1, 12};                          // 100..102

// Field 50 starts at position 2 with width 1, so field 51 starts at 3 and, 24 wide, puts field 52
// at 27. Slots below 50 stay {0, 0}.
std::array<SupplementPlace, kFrontPageSlotCount> MakeSupplementPlaces() {
  std::array<SupplementPlace, kFrontPageSlotCount> places{};
  int position = 2;
  for (int field = 50; field <= 102; ++field) {
    places[static_cast<std::size_t>(field)] = {position, kSupplementWidths[field - 50]};
    position += kSupplementWidths[field - 50];
  }
  return places;
}
}  // namespace

// Not a constant expression: a static initialiser in another source file must not rely on it being
// filled already.
const std::array<SupplementPlace, kFrontPageSlotCount> kSupplementFields = MakeSupplementPlaces();

FrontPageFieldArray ReadFrontPageFields(std::string_view record1, std::string_view record3) {
  FrontPageFieldArray slots;
  const recordfiles::FrontPageFields front = recordfiles::SplitFrontPageFields(record1);
  for (int i = 1; i <= 44; ++i) slots[static_cast<std::size_t>(i)] = front[static_cast<std::size_t>(i)];
  // This early return also skips the fiscal-code adjustments below, so slots 55 and 57 stay blank
  // here even for an 11-character code.
  if (!recordfiles::IsLiveRecord(record3)) {
    for (int i = 50; i <= 101; ++i) {
      slots[static_cast<std::size_t>(i)] = std::string(static_cast<std::size_t>(kSupplementFields[static_cast<std::size_t>(i)].width), ' ');
    }
    return slots;
  }
  for (int i = 50; i <= 102; ++i) {
    const SupplementPlace p = kSupplementFields[static_cast<std::size_t>(i)];
    slots[static_cast<std::size_t>(i)] = FitField(CutField(record3, p.position, p.width), p.width);
  }
  const std::size_t taxCodeLength = TrimBoth(slots[3]).size();
  if (taxCodeLength == 11) {
    if (ReadAmount(slots[55]) == 0) slots[55] = "1";
    if (ReadAmount(slots[57]) == 0) slots[57] = "6";
  } else if (taxCodeLength == 16) {
    // The blanks keep the widths of fields 55 to 57: 1, 2 and 1.
    slots[55] = " ";
    slots[56] = "  ";
    slots[57] = " ";
  }
  return slots;
}

// Joined without trimming or a separator, so any padding at the end of slot 5 stays between the
// two parts.
std::string AgentName(const FrontPageFieldArray& slots) { return slots[5] + slots[6]; }

// `blanks` must not be negative: the cast would turn it into a huge count. The last character is
// followed by blanks too.
std::string SpacedTaxCode(std::string_view taxCode, int blanks) {
  const std::string code = FitField(taxCode.substr(0, std::min<std::size_t>(16, taxCode.size())), 16);
  std::string out;
  for (char c : code) {
    out += c;
    out.append(static_cast<std::size_t>(blanks), ' ');
  }
  return out;
}

// --- withholding payments

const std::array<FieldPlace, kWithholdingFieldCount + 1> kWithholdingFields{{
    {0, 0},
    {2, 2}, {4, 4}, {8, 12}, {20, 12}, {32, 12}, {44, 12}, {56, 12}, {68, 12}, {80, 12},
    {92, 1}, {93, 1}, {94, 2}, {96, 10}, {106, 4}, {110, 1}, {111, 8}, {119, 8}, {127, 1},
}};

WithholdingPaymentRecord SplitWithholdingPaymentRecord(std::string_view record) {
  WithholdingPaymentRecord r;
  r.live = recordfiles::IsLiveRecord(record);
  for (int i = 1; i <= kWithholdingFieldCount; ++i) {
    const FieldPlace p = kWithholdingFields[static_cast<std::size_t>(i)];
    r.field[static_cast<std::size_t>(i)] =
        r.live ? FitField(CutField(record, p.position, p.width), p.width) : std::string(static_cast<std::size_t>(p.width), ' ');
  }
  if (r.live) {
    // Each amount is replaced by its formatted text, which can be longer than the field's 12
    // stored characters.
    for (int i : {3, 7, 8, 9}) r.field[static_cast<std::size_t>(i)] = FormatPrintAmount(r.field[static_cast<std::size_t>(i)]);
  }
  return r;
}

// --- quadro SX

namespace {
struct SxPlace {
  int field;
  int position;
  int width;
  bool amount;
};

// The places follow each other without gaps from position 2 to 984: field 17 is at 12 * 17 - 10 =
// 194 and ends at 205, just before field 18; field 39 is at 12 * 39 - 59 = 409, just after field
// 38. Numbers 26..35 and 53..58 have no place, so their slots stay empty strings.
std::vector<SxPlace> MakeSxPlaces() {
  std::vector<SxPlace> places;
  for (int n = 1; n <= 17; ++n) places.push_back({n, 12 * n - 10, 12, true});
  places.push_back({18, 206, 1, false});
  places.push_back({19, 207, 2, false});
  places.push_back({20, 209, 1, false});
  places.push_back({21, 210, 1, false});
  places.push_back({22, 211, 5, false});
  places.push_back({23, 216, 12, false});
  places.push_back({24, 228, 12, false});
  places.push_back({25, 240, 166, false});
  places.push_back({36, 406, 1, false});
  places.push_back({37, 407, 1, false});
  places.push_back({38, 408, 1, false});
  for (int n = 39; n <= 51; ++n) places.push_back({n, 12 * n - 59, 12, true});
  places.push_back({52, 565, 84, false});
  for (int n = 59; n <= 86; ++n) places.push_back({n, 12 * n - 59, 12, true});
  return places;
}
}  // namespace

SxFields PrepareSxFields(std::string_view record, SxForm form) {
  static const std::vector<SxPlace> places = MakeSxPlaces();
  SxFields f;
  const bool live = recordfiles::IsLiveRecord(record);
  const auto format = form == SxForm::Print770 ? FormatPrintAmount : FormatStandaloneAmount;
  for (const SxPlace& p : places) {
    std::string& slot = f[static_cast<std::size_t>(p.field)];
    if (!live) {
      slot.assign(static_cast<std::size_t>(p.width), ' ');
      continue;
    }
    slot = FitField(CutField(record, p.position, p.width), p.width);
    if (p.amount) slot = format(slot);
  }
  // Must be read before the loop below cuts field 24 to its integer part: 0.40 becomes "0" there,
  // yet it is not zero and field 22 has to stay.
  const bool field24Zero = !live || ReadAmount(f[24]) == 0;
  for (int n : {23, 24}) {
    std::string& slot = f[static_cast<std::size_t>(n)];
    // Fields 23 and 24 are not marked as amounts in the table, so this is their only formatting.
    // The cents are rounded first: 7.999 gives 8.
    slot = live ? IntegerPart(format(slot), 9) : std::string(9, ' ');
  }
  auto align = [&f](int from, int to) {
    for (int n = from; n <= to; ++n) f[static_cast<std::size_t>(n)] = RightAlign(f[static_cast<std::size_t>(n)], 12);
  };
  align(1, 17);
  align(39, 51);
  // Amounts 63..86 stay left-aligned; the drawing table does not use them.
  align(59, 62);
  if (field24Zero) f[22] = std::string(5, ' ');
  return f;
}

// `field` indexes the array from PrepareSxFields. The size is fixed, so removing a row without
// lowering 45 still compiles and leaves a last entry of zeros, pointing at the empty slot 0.
const std::array<SxValue, 45> kSxDrawingTable{{
    {6.4f, 5.9f, 1},   {9.2f, 5.9f, 3},   {11.7f, 5.9f, 14}, {14.4f, 5.9f, 15}, {17.0f, 5.9f, 7},
    {6.4f, 7.1f, 2},   {9.2f, 7.1f, 16},  {6.4f, 8.3f, 12},  {9.2f, 8.3f, 13},  {11.7f, 8.3f, 11},
    {14.4f, 8.3f, 15}, {17.0f, 8.3f, 17}, {6.3f, 9.5f, 4},   {8.5f, 9.5f, 6},   {10.6f, 9.5f, 8},
    {12.7f, 9.5f, 5},  {14.9f, 9.5f, 9},  {17.0f, 9.5f, 10}, {7.2f, 9.9f, 36},  {9.5f, 9.9f, 37},
    {11.9f, 9.9f, 38}, {15.0f, 10.3f, 39}, {17.5f, 10.3f, 40}, {15.0f, 10.7f, 41}, {17.5f, 10.7f, 42},
    {8.5f, 11.9f, 43}, {11.5f, 11.9f, 44}, {17.4f, 11.9f, 45}, {8.5f, 13.5f, 46}, {11.5f, 13.5f, 47},
    {14.5f, 13.5f, 48}, {17.4f, 13.5f, 49}, {17.4f, 14.3f, 50}, {7.7f, 25.0f, 59}, {10.1f, 25.0f, 60},
    {12.5f, 25.0f, 61}, {15.0f, 25.0f, 62}, {17.4f, 25.0f, 51}, {8.0f, 25.8f, 18}, {11.6f, 25.8f, 19},
    {14.4f, 25.8f, 20}, {17.3f, 25.8f, 22}, {8.0f, 26.6f, 21}, {12.4f, 26.6f, 23}, {17.7f, 26.6f, 24},
}};

}  // namespace print770
