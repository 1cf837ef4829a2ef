#include "telematic/elements.h"

#include <algorithm>
#include <cmath>

#include "recordfiles/fields.h"

using namespace recordfiles;

namespace telematic {
double ValueNumber(std::string_view value) {
  // An amount value: its digits are the cents.
  if (value.size() == kValueLength && value[13] == ',') {
    unsigned long long cents = 0;
    bool amount = true;
    for (size_t i = 0; i < value.size() && amount; ++i) {
      const char c = value[i];
      if (c >= '0' && c <= '9') {
        cents = cents * 10 + static_cast<unsigned>(c - '0');
      } else {
        amount = i == 13 || (c == ' ' && cents == 0 && i < 13);
      }
    }
    if (amount) return static_cast<double>(cents) / 100;
  }
  char text[kValueLength];
  const size_t size = std::min(value.size(), sizeof text);
  std::replace_copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size), text, ',', '.');
  return TextToNumber(std::string_view(text, size));
}

std::int64_t ValueCents(std::string_view value) {
  if (value.size() == kValueLength && value[13] == ',') {
    std::int64_t cents = 0;
    bool amount = true;
    for (size_t i = 0; i < value.size() && amount; ++i) {
      const char c = value[i];
      if (c >= '0' && c <= '9') {
        cents = cents * 10 + (c - '0');
      } else {
        amount = i == 13 || (c == ' ' && cents == 0 && i < 13);
      }
    }
    if (amount) return cents;
  }
  const double number = ValueNumber(value);
  if (!std::isfinite(number) || std::fabs(number) >= 1e15) return 0;
  return static_cast<std::int64_t>(std::llround(number * 100));
}

namespace {

void AddTotal(ReportTotals& totals, int index, std::int64_t cents) {
  if (index > 1 && index < static_cast<int>(totals.size())) totals[static_cast<size_t>(index)] += cents;
}

// Appends one value and feeds the row's totals with it.
void Put(const ElementRow& row, const ValueChars& chars, TelematicWriter& writer, ReportTotals& totals) {
  writer.AppendElement(row.code, chars);
  if (row.total > 0 || row.secondTotal > 0) {
    const std::int64_t cents = ValueCents(std::string_view(chars.data(), chars.size()));
    AddTotal(totals, row.total, cents);
    AddTotal(totals, row.secondTotal, cents);
  }
}

}  // namespace

void EmitElement(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                 ReportTotals& totals) {
  std::string& source = sources.Get(row.source, row.index);
  // The usual amount, a plain decimal of at most two places, is its cents at once: the
  // same value as through its number, without the reading and the rounding.
  if (row.encoding == Encoding::Amount && row.when == When::ByEncoding) {
    std::int64_t cents = 0;
    bool written = false;
    ValueChars chars;
    if (PlainAmountChars(source, cents, written, chars)) {
      if (written) {
        writer.AppendElement(row.code, chars);
        AddTotal(totals, row.total, cents);
        AddTotal(totals, row.secondTotal, cents);
      }
      return;
    }
  }
  // Only numbers that are used are read: most rows are texts or flags. A row that only
  // asks whether its plain decimal source is above 0 needs no reading at all.
  const bool valueIsNumber = row.encoding == Encoding::Amount || row.encoding == Encoding::WholeNumber;
  double number = 0.0;
  std::int64_t plainCents = 0;
  if (valueIsNumber) {
    number = TextToNumber(source);
  } else if (row.when == When::Positive) {
    number = PlainAmountCents(source, plainCents) ? static_cast<double>(plainCents > 0) : TextToNumber(source);
  }
  // The trimmed source, for the rows that look at it.
  std::string_view trimmed;
  if (row.when == When::NotBlank || row.when == When::TwoChars || row.when == When::OneChar ||
      row.when == When::AtLeastTwoChars || row.when == When::LetterAOrB || row.encoding == Encoding::TrimmedText ||
      row.encoding == Encoding::TrimmedRightAligned) {
    trimmed = TrimBoth(source);
  }

  bool write = true;
  switch (row.when) {
    case When::ByEncoding:
      write = row.encoding != Encoding::Flag || source == "X";
      break;
    case When::Always:
      break;
    case When::NotBlank:
      write = !trimmed.empty();
      break;
    case When::Positive:
      write = number > 0;
      break;
    case When::IsX:
      write = source == "X";
      break;
    case When::TwoChars:
      write = trimmed.size() == 2;
      break;
    case When::OneChar:
      write = trimmed.size() == 1;
      break;
    case When::AtLeastTwoChars:
      write = trimmed.size() >= 2;
      break;
    case When::LetterAOrB:
      write = trimmed == "A" || trimmed == "B";
      break;
    case When::LetterAToC:
      write = source == "A" || source == "B" || source == "C";
      break;
    case When::OneOrTwo:
      write = source == "1" || source == "2";
      break;
    case When::NotX:
      write = source != "X";
      break;
    case When::Custom:
      write = row.test != nullptr && row.test(sources);
      break;
  }
  if (!write) return;

  // Values are composed in place; only the rare kinds go through a text.
  ValueChars chars;
  switch (row.encoding) {
    case Encoding::Amount:
      if (AmountChars(number, chars)) Put(row, chars, writer, totals);
      break;
    case Encoding::WholeNumber:
      if (WholeNumberChars(number, chars)) Put(row, chars, writer, totals);
      break;
    case Encoding::TaxCode:
      if (TaxCodeChars(source, chars)) Put(row, chars, writer, totals);
      break;
    case Encoding::Text:
      TextChars(source, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::TrimmedText:
      TextChars(trimmed, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::LongText:
      AppendLongText(writer, row.code, source, LongTextStart::AsStored, false);
      break;
    case Encoding::TrimmedLongText:
      AppendLongText(writer, row.code, source, LongTextStart::Trimmed, false);
      break;
    case Encoding::RightAligned:
      RightAlignedChars(source, row.width, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::TrimmedRightAligned:
      TrimmedRightAlignedChars(trimmed, row.width, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::ZeroFilled:
      ZeroFilledChars(source, row.width, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::Flag:
      FlagChars(chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::DayCount:
      if (DayCountChars(source, chars)) Put(row, chars, writer, totals);
      break;
    case Encoding::Computed:
      if (row.value != nullptr && row.value(sources, chars)) Put(row, chars, writer, totals);
      break;
  }
}

void EmitElements(std::span<const ElementRow> table, ElementSources& sources,
                  TelematicWriter& writer, ReportTotals& totals) {
  for (const ElementRow& row : table) EmitElement(row, sources, writer, totals);
}

}  // namespace telematic
