#include "telematic/elements.h"

namespace telematic {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string& Slot(std::vector<std::string>& values, int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= values.size()) values.resize(static_cast<size_t>(index) + 1);
  return values[static_cast<size_t>(index)];
}

}  // namespace

std::string& ElementSources::Get(Source source, int index) {
  switch (source) {
    case Source::Extra:
      return Slot(extras, index);
    case Source::Front:
      return front[static_cast<size_t>(index >= 1 && index <= 50 ? index : 0)];
    case Source::Field:
      break;
  }
  return Slot(fields, index);
}

double ValueNumber(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return TextToNumber(text);
}

namespace {

void AddTotal(ReportTotals& totals, int index, double number) {
  if (index > 0 && index < static_cast<int>(totals.size())) totals[static_cast<size_t>(index)] += number;
}

// Appends one value and feeds the row's totals with it.
void Put(const ElementRow& row, const std::optional<std::string>& value, TelematicWriter& writer,
         ReportTotals& totals) {
  if (!value) return;
  writer.AppendElement(row.code, *value);
  if (row.total > 0 || row.secondTotal > 0) {
    const double number = ValueNumber(*value);
    AddTotal(totals, row.total, number);
    AddTotal(totals, row.secondTotal, number);
  }
}

}  // namespace

void EmitElement(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                 ReportTotals& totals) {
  std::string& source = sources.Get(row.source, row.index);
  const double number = TextToNumber(source);
  const std::string_view trimmed = Trim(source);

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

  switch (row.encoding) {
    case Encoding::Amount:
      Put(row, AmountValue(number), writer, totals);
      break;
    case Encoding::WholeNumber:
      Put(row, WholeNumberValue(number), writer, totals);
      break;
    case Encoding::TaxCode:
      Put(row, TaxCodeValue(source), writer, totals);
      break;
    case Encoding::Text:
      Put(row, TextValue(source), writer, totals);
      break;
    case Encoding::TrimmedText:
      Put(row, TextValue(trimmed), writer, totals);
      break;
    case Encoding::LongText:
      AppendLongText(writer, row.code, source, LongTextStart::AsStored, false);
      break;
    case Encoding::TrimmedLongText:
      AppendLongText(writer, row.code, source, LongTextStart::Trimmed, false);
      break;
    case Encoding::RightAligned:
      Put(row, RightAlignedValue(source, row.width), writer, totals);
      break;
    case Encoding::TrimmedRightAligned:
      Put(row, TrimmedRightAlignedValue(trimmed, row.width), writer, totals);
      break;
    case Encoding::ZeroFilled:
      Put(row, ZeroFilledValue(source, row.width), writer, totals);
      break;
    case Encoding::Flag:
      Put(row, FlagValue(), writer, totals);
      break;
    case Encoding::DayCount:
      Put(row, DayCountValue(source), writer, totals);
      break;
    case Encoding::Computed:
      if (row.value != nullptr) Put(row, row.value(sources), writer, totals);
      break;
  }
}

void EmitElements(std::span<const ElementRow> table, ElementSources& sources,
                  TelematicWriter& writer, ReportTotals& totals) {
  for (const ElementRow& row : table) EmitElement(row, sources, writer, totals);
}

}  // namespace telematic
