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

void EmitElement(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                 ReportTotals& totals) {
  std::string& source = sources.Get(row.source, row.index);
  const double number = TextToNumber(source);
  if (row.total > 0 && row.total < static_cast<int>(totals.size())) {
    totals[static_cast<size_t>(row.total)] += number;
  }

  bool write = true;
  switch (row.when) {
    case When::ByEncoding:
      write = row.encoding != Encoding::Flag || source == "X";
      break;
    case When::Always:
      break;
    case When::NotBlank:
      write = !Trim(source).empty();
      break;
    case When::Positive:
      write = number > 0;
      break;
    case When::IsX:
      write = source == "X";
      break;
    case When::TwoChars:
      write = Trim(source).size() == 2;
      break;
    case When::Custom:
      write = row.test != nullptr && row.test(sources);
      break;
  }
  if (!write) return;

  switch (row.encoding) {
    case Encoding::Amount:
      writer.AppendIf(row.code, AmountValue(number));
      break;
    case Encoding::WholeNumber:
      writer.AppendIf(row.code, WholeNumberValue(number));
      break;
    case Encoding::TaxCode:
      writer.AppendIf(row.code, TaxCodeValue(source));
      break;
    case Encoding::Text:
      writer.AppendElement(row.code, TextValue(source));
      break;
    case Encoding::TrimmedText:
      writer.AppendElement(row.code, TextValue(Trim(source)));
      break;
    case Encoding::LongText:
      AppendLongText(writer, row.code, source, LongTextStart::AsStored, false);
      break;
    case Encoding::TrimmedLongText:
      AppendLongText(writer, row.code, source, LongTextStart::Trimmed, false);
      break;
    case Encoding::RightAligned:
      writer.AppendElement(row.code, RightAlignedValue(source, row.width));
      break;
    case Encoding::ZeroFilled:
      writer.AppendElement(row.code, ZeroFilledValue(source, row.width));
      break;
    case Encoding::Flag:
      writer.AppendElement(row.code, FlagValue());
      break;
    case Encoding::DayCount:
      writer.AppendIf(row.code, DayCountValue(source));
      break;
  }
}

void EmitElements(std::span<const ElementRow> table, ElementSources& sources,
                  TelematicWriter& writer, ReportTotals& totals) {
  for (const ElementRow& row : table) EmitElement(row, sources, writer, totals);
}

}  // namespace telematic
