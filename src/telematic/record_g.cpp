// Record G: the DB, DC, DF and DN elements of one employee. The regular rows are
// generated data (g_element_rows.inc); the rows with logic of their own are written here,
// next to the stretch they belong to.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "recordfiles/fields.h"
#include "telematic/employee_records.h"

using namespace recordfiles;

namespace telematic {
namespace {

double Number(ElementSources& s, int field) { return TextToNumber(s.Get(Source::Field, field)); }
double ExtraNumber(ElementSources& s, int field) { return TextToNumber(s.Get(Source::Extra, field)); }

// DB001011: the special-periods code goes only with a year that is not full: the day text
// of DB001006 (capped to 365 there and zero-filled) below 365.
bool SpecialPeriodsDue(ElementSources& s) {
  ValueChars days;
  ZeroFilledChars(s.Get(Source::Field, 27), 3, days);
  return TextToNumber(std::string_view(days.data() + 13, 3)) < 365 && Number(s, 32) > 0;
}

// DB001054 and DB001055: the first and the second character of field 121, each a digit 1-9.
bool DigitOf121(ElementSources& s, size_t at, ValueChars& value) {
  const std::string_view field = s.Get(Source::Field, 121);
  if (field.size() <= at) return false;
  const char digit = field[at];
  if (!(TextToNumber(std::string_view(&digit, 1)) > 0)) return false;
  value.fill(' ');
  value[kValueLength - 1] = digit;
  return true;
}
bool FirstDigitOf121(ElementSources& s, ValueChars& value) { return DigitOf121(s, 0, value); }
bool SecondDigitOf121(ElementSources& s, ValueChars& value) { return DigitOf121(s, 1, value); }

// DB001373: the deductions granted, never more than the gross tax.
bool DeductionsTotal(ElementSources& s, ValueChars& value) {
  const double deductions = Number(s, 151) + Number(s, 152) + Number(s, 156) + Number(s, 157) + Number(s, 158);
  const double grossTax = Number(s, 150);
  return AmountChars(grossTax < deductions ? grossTax : deductions, value);
}

// DB001432: the first two characters of the trimmed field, right-aligned in two.
bool FirstTwoOf194(ElementSources& s, ValueChars& value) {
  const std::string_view two = TrimBoth(s.Get(Source::Field, 194)).substr(0, 2);
  if (!(TextToNumber(two) > 0)) return false;
  value.fill(' ');
  std::copy(two.begin(), two.end(), value.end() - static_cast<std::ptrdiff_t>(two.size()));
  return true;
}

// Month flags: "1" for a field that is exactly "X", "0" otherwise, January first.
bool MonthFlags(ElementSources& s, int january, ValueChars& value) {
  value.fill(' ');
  for (int month = 0; month < 12; ++month) {
    value[static_cast<size_t>(4 + month)] = s.Get(Source::Field, january + month) == "X" ? '1' : '0';
  }
  return true;
}
bool InpsMonths(ElementSources& s, ValueChars& value) { return MonthFlags(s, 369, value); }
bool CollaboratorMonths(ElementSources& s, ValueChars& value) { return MonthFlags(s, 386, value); }

// DC001073 and DC001074: month and day, each zero-filled to 2; the first decides.
bool TwoPairs(ElementSources& s, int first, ValueChars& value) {
  ValueChars pair;
  ZeroFilledChars(s.Get(Source::Field, first), 2, pair);
  const std::string_view a(pair.data() + 14, 2);
  if (!(TextToNumber(a) > 0)) return false;
  value.fill(' ');
  value[12] = a[0];
  value[13] = a[1];
  ZeroFilledChars(s.Get(Source::Field, first + 1), 2, pair);
  value[14] = pair[14];
  value[15] = pair[15];
  return true;
}
bool InailStart(ElementSources& s, ValueChars& value) { return TwoPairs(s, 442, value); }
bool InailEnd(ElementSources& s, ValueChars& value) { return TwoPairs(s, 444, value); }

bool QualificationGiven(ElementSources& s) {
  const std::string_view field = s.Get(Source::Field, 440);
  return !field.empty() && field[0] != ' ';
}

#include "telematic/g_element_rows.inc"

// The social-security groups, each guarded by its first field.
constexpr ElementRow kDcInpsRows[] = {
    {"DC001001", Source::Field, 362, Encoding::RightAligned, 10, When::Always},
    {"DC001002", Source::Field, 363, Encoding::Flag},
    {"DC001003", Source::Field, 364, Encoding::Flag},
    {"DC001004", Source::Field, 365, Encoding::Amount, 0, When::ByEncoding, 15},
    {"DC001005", Source::Field, 366, Encoding::Amount},
    {"DC001006", Source::Field, 367, Encoding::Amount},
    {"DC001007", Source::Field, 368, Encoding::Flag},
    {"DC001008", Source::Field, 368, Encoding::Computed, 0, When::NotX, 0, nullptr, InpsMonths},
};
constexpr ElementRow kDcCollaboratorRows[] = {
    {"DC001043", Source::Field, 381, Encoding::Amount, 0, When::ByEncoding, 21},
    {"DC001044", Source::Field, 382, Encoding::Amount},
    {"DC001045", Source::Field, 383, Encoding::Amount},
    {"DC001046", Source::Field, 384, Encoding::Amount},
    {"DC001047", Source::Field, 385, Encoding::Flag},
};
// Only when field 385 is not "X".
constexpr ElementRow kDcCollaboratorMonthRows[] = {
    {"DC001048", Source::Field, 385, Encoding::Computed, 0, When::Always, 0, nullptr, CollaboratorMonths},
    {"DC001049", Source::Extra, 101, Encoding::Text, 0, When::Always},
    {"DC001050", Source::Extra, 102, Encoding::Text, 0, When::Always},
};
constexpr ElementRow kDcInailRows[] = {
    {"DC001071", Source::Field, 440, Encoding::Text, 0, When::Custom, 0, QualificationGiven},
    {"DC001072", Source::Field, 441, Encoding::RightAligned, 11, When::Always},
    {"DC001073", Source::Field, 442, Encoding::Computed, 0, When::Always, 0, nullptr, InailStart},
    {"DC001074", Source::Field, 444, Encoding::Computed, 0, When::Always, 0, nullptr, InailEnd},
    {"DC001075", Source::Field, 446, Encoding::Text, 0, When::Positive},
    {"DC001076", Source::Field, 447, Encoding::Flag},
};

// The dependants: row 1 the spouse, row 2 the first child, rows 3-8 the others. Each
// row's fields, by field number (0 where the row has none).
struct DependantRow {
  int kinds[3];  // "F", "A", "D" for rows 3-8; row 2 has one kind field, row 1 its guard
  int taxCode, months, minor, percentage, custody;
};
constexpr DependantRow kDependantRows[] = {
    {{295, 0, 0}, 296, 297, 0, 0, 0},           {{298, 0, 0}, 300, 301, 302, 303, 304},
    {{305, 306, 307}, 308, 309, 310, 311, 312}, {{313, 314, 315}, 316, 317, 318, 319, 320},
    {{321, 322, 323}, 324, 325, 326, 327, 328}, {{329, 330, 331}, 332, 333, 334, 335, 336},
    {{337, 338, 339}, 340, 341, 342, 343, 344}, {{345, 346, 347}, 348, 349, 350, 351, 352},
};
constexpr std::string_view kDependantSuffixes[] = {"001", "004", "005", "006", "B07", "A07", "008"};

// "DB60" + the row's digit + the suffix, in place.
struct DependantCode {
  char text[kCodeLength];
  DependantCode(int row, std::string_view suffix) {
    text[0] = 'D';
    text[1] = 'B';
    text[2] = '6';
    text[3] = '0';
    text[4] = static_cast<char>('0' + row);
    std::copy(suffix.begin(), suffix.begin() + 3, text + 5);
  }
  operator std::string_view() const { return std::string_view(text, kCodeLength); }
};

// Tells the control pass's watch, when there is one, of an element composed below.
void Watched(ElementSources& s, std::string_view code, int field, Encoding encoding, int width, bool due,
             const ValueChars* value) {
  if (s.watch == nullptr) [[likely]] return;
  const ElementRow row{code, Source::Field, field, encoding, width};
  s.watch->Row(row, due, value != nullptr ? value->data() : nullptr);
}

void AppendDependants(EmployeeExport& e) {
  ElementSources& s = e.sources;
  TelematicWriter& w = e.writer;
  auto field = [&](int n) { return s.Get(Source::Field, n); };
  // Each employee's rows stand on their own: no letter comes from another employee.
  e.familyKindLetter.clear();
  ValueChars value;

  const DependantRow& spouse = kDependantRows[0];
  if (field(spouse.kinds[0]) == "X") {
    FlagChars(value);
    w.AppendElement(DependantCode(1, "001"), value);
    const bool code = TaxCodeChars(field(spouse.taxCode), value);
    if (code) w.AppendElement(DependantCode(1, "004"), value);
    Watched(s, DependantCode(1, "004"), spouse.taxCode, Encoding::TaxCode, 0, true, code ? &value : nullptr);
    ZeroFilledChars(field(spouse.months), 2, value);
    w.AppendElement(DependantCode(1, "005"), value);
    Watched(s, DependantCode(1, "005"), spouse.months, Encoding::ZeroFilled, 2, true, &value);
  }

  for (int row = 2; row <= 8; ++row) {
    const DependantRow& d = kDependantRows[row - 1];
    if (!(TextToNumber(field(d.months)) > 0)) {
      Watched(s, DependantCode(row, "005"), d.months, Encoding::ZeroFilled, 2, false, nullptr);
      continue;
    }
    // The row's kind, from its own fields: a later mark replaces an earlier one. A row of
    // 3-8 with no mark sends no kind.
    char letter = 0;
    if (row == 2) {
      letter = field(d.kinds[0]) == "X" ? 'F' : 'D';
    } else {
      static constexpr char kLetters[] = {'F', 'A', 'D'};
      for (int k = 0; k < 3; ++k) {
        if (field(d.kinds[k]) == "X") letter = kLetters[k];
      }
    }
    if (letter != 0) {
      e.familyKindLetter.assign(1, letter);
      TextChars(std::string_view(&letter, 1), value);
      w.AppendElement(DependantCode(row, "001"), value);
    }
    const bool code = TaxCodeChars(field(d.taxCode), value);
    if (code) w.AppendElement(DependantCode(row, "004"), value);
    Watched(s, DependantCode(row, "004"), d.taxCode, Encoding::TaxCode, 0, true, code ? &value : nullptr);
    ZeroFilledChars(field(d.months), 2, value);
    w.AppendElement(DependantCode(row, "005"), value);
    Watched(s, DependantCode(row, "005"), d.months, Encoding::ZeroFilled, 2, true, &value);
    const bool minor = TextToNumber(field(d.minor)) > 0;
    if (minor) {
      ZeroFilledChars(field(d.minor), 2, value);
      w.AppendElement(DependantCode(row, "006"), value);
    }
    Watched(s, DependantCode(row, "006"), d.minor, Encoding::ZeroFilled, 2, minor, minor ? &value : nullptr);
    const std::string_view percentage = field(d.percentage);
    if (!percentage.empty() && percentage[0] == 'C') {
      TextChars("C", value);
      w.AppendElement(DependantCode(row, "B07"), value);
    } else {
      const bool share = AmountChars(TextToNumber(percentage), value);
      if (share) w.AppendElement(DependantCode(row, "A07"), value);
      Watched(s, DependantCode(row, "A07"), d.percentage, Encoding::Amount, 0, true, share ? &value : nullptr);
    }
    if (field(d.custody) == "X") {
      FlagChars(value);
      w.AppendElement(DependantCode(row, "008"), value);
    }
  }
  const bool amount = AmountChars(TextToNumber(field(361)), value);
  if (amount) w.AppendElement("DB610001", value);
  Watched(s, "DB610001", 361, Encoding::Amount, 0, true, amount ? &value : nullptr);
}

// Before the last severance group: when extra 17 is below extra 18 + extra 22, extra 18
// becomes extra 17 - extra 22, so that the two add up to extra 17.
void LimitSeveranceTaxedPart(ElementSources& s) {
  const double due = ExtraNumber(s, 17);
  const double part = ExtraNumber(s, 18);
  const double other = ExtraNumber(s, 22);
  if (due < part + other) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, due - other);
    s.Replace(Source::Extra, 18, ec == std::errc() ? std::string_view(text, static_cast<size_t>(end - text)) : "0");
  }
}

// Tells the control pass's watch of an amount that opens a group of elements and has kept
// it closed (not above 0): a negative or unreadable amount there would leave the whole group
// out unseen. The amount is the row of the group that carries it.
void WatchClosedGate(ElementSources& s, std::span<const ElementRow> group, Source source, int index) {
  if (s.watch == nullptr) [[likely]] return;
  for (const ElementRow& row : group) {
    if (row.source == source && row.index == index) return s.watch->Row(row, false, nullptr);
  }
}

}  // namespace

bool IncomeGateCloses(ElementSources& s) {
  return Number(s, 22) == 0 && Number(s, 23) == 0 && s.Get(Source::Field, 10) == "2";
}

void AppendElementsG(EmployeeExport& e) {
  ElementSources& s = e.sources;
  auto emit = [&](std::span<const ElementRow> rows) { EmitElements(rows, s, e.writer, e.totals); };

  // DB: incomes to the dependants; an employee excluded from the pre-filled return with no
  // employment income skips DB001001-DB001478.
  if (!IncomeGateCloses(s)) {
    emit(kDbIncomeRows);
    emit(kDbFiscalGatedRows);
  }
  emit(kDbFiscalRows);
  if (Number(s, 211) > 0) emit(kDbField211Rows);
  emit(kDbFiscalTailRows);
  AppendDependants(e);

  // DC: social security.
  if (Number(s, 362) > 0) emit(kDcInpsRows);
  if (Number(s, 381) > 0) {
    emit(kDcCollaboratorRows);
    if (s.Get(Source::Field, 385) != "X") emit(kDcCollaboratorMonthRows);
  } else {
    WatchClosedGate(s, kDcCollaboratorRows, Source::Field, 381);
  }
  if (Number(s, 441) > 0) emit(kDcInailRows);

  // DF: severance pay.
  emit(kDfFirstRows);
  if (Number(s, 488) > 0) {
    emit(kDfSecondRows);
  } else {
    WatchClosedGate(s, kDfSecondRows, Source::Field, 488);
  }
  if (ExtraNumber(s, 17) > 0) {
    LimitSeveranceTaxedPart(s);
    emit(kDfThirdRows);
  } else {
    WatchClosedGate(s, kDfThirdRows, Source::Extra, 17);
  }

  // DN: annotations.
  emit(kDnRows);
}

namespace {

// The tables in the order of writing; the dependants' rows go after the fourth.
const std::span<const ElementRow> kDbBeforeDependants[] = {kDbIncomeRows, kDbFiscalGatedRows, kDbFiscalRows,
                                                          kDbField211Rows, kDbFiscalTailRows};
const std::span<const ElementRow> kAfterDependants[] = {kDcInpsRows,  kDcCollaboratorRows, kDcCollaboratorMonthRows,
                                                       kDcInailRows, kDfFirstRows,        kDfSecondRows,
                                                       kDfThirdRows, kDnRows};

}  // namespace

std::vector<const ElementRow*> RecordGRows() {
  std::vector<const ElementRow*> rows;
  for (auto tables : {std::span<const std::span<const ElementRow>>(kDbBeforeDependants),
                      std::span<const std::span<const ElementRow>>(kAfterDependants)}) {
    for (std::span<const ElementRow> table : tables) {
      for (const ElementRow& row : table) rows.push_back(&row);
    }
  }
  return rows;
}

std::vector<std::string> RecordGCodes() {
  std::vector<std::string> codes;
  for (std::span<const ElementRow> table : kDbBeforeDependants) {
    for (const ElementRow& row : table) codes.emplace_back(row.code);
  }
  for (const std::string_view suffix : {"001", "004", "005"}) codes.emplace_back(DependantCode(1, suffix));
  for (int row = 2; row <= 8; ++row) {
    for (const std::string_view suffix : kDependantSuffixes) codes.emplace_back(DependantCode(row, suffix));
  }
  codes.emplace_back("DB610001");
  for (std::span<const ElementRow> table : kAfterDependants) {
    for (const ElementRow& row : table) codes.emplace_back(row.code);
  }
  return codes;
}

}  // namespace telematic
