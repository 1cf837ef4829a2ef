#include "telematic/elements.h"

#include <algorithm>
#include <cmath>

#include "employee/employee_record.h"
#include "recordfiles/fields.h"
#include "telematic/split.h"

using namespace recordfiles;

namespace telematic {
namespace {

// Where each field of the builder's cut stands in the record, and where the cut ends.
struct Places {
  std::array<ElementSources::Place, employee::kMainFieldCount + 1> fields{};
  std::array<ElementSources::Place, kLastExportedExtraField + 1> extras{};
  size_t cutEnd = 0;
};

const Places& CutPlaces() {
  static const Places places = [] {
    Places p;
    for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
      if (f.extra && f.index > kLastExportedExtraField) continue;
      auto& slot = f.extra ? p.extras[static_cast<size_t>(f.index)] : p.fields[static_cast<size_t>(f.index)];
      slot = {static_cast<std::uint16_t>(f.position - 1), static_cast<std::uint16_t>(f.width)};
      p.cutEnd = std::max(p.cutEnd, static_cast<size_t>(f.position - 1 + f.width));
    }
    return p;
  }();
  return places;
}

}  // namespace

ElementSources::ElementSources(FrontFields& frontFields)
    : front(frontFields), fieldPlaces_(CutPlaces().fields.data()), extraPlaces_(CutPlaces().extras.data()) {
  static_assert(employee::kMainFieldCount + 1 == kFieldPlaces && kLastExportedExtraField + 1 == kExtraPlaces);
  replacements_.reserve(4);
  SetRecord({});
}

ElementSources::ElementSources(std::vector<std::string>& fields, std::vector<std::string>& extras,
                               FrontFields& frontFields)
    : front(frontFields), fields_(&fields), extras_(&extras) {}

void ElementSources::SetRecord(std::string_view record) {
  replaced_ = 0;
  const size_t cutEnd = CutPlaces().cutEnd;
  if (record.size() >= cutEnd) {
    record_ = record;
    return;
  }
  // A short record: what it lacks reads as blanks, as the field arrays would hold it.
  padded_.assign(record);
  padded_.resize(cutEnd, ' ');
  record_ = padded_;
}

std::string_view ElementSources::ArraySlot(Source source, int index) const {
  const std::vector<std::string>& values = source == Source::Extra ? *extras_ : *fields_;
  const auto at = static_cast<size_t>(index < 0 ? 0 : index);
  return at < values.size() ? std::string_view(values[at]) : std::string_view();
}

std::string& ElementSources::Slot(Source source, int index) {
  std::vector<std::string>* values = source == Source::Extra ? extras_ : fields_;
  const auto at = static_cast<size_t>(index < 0 ? 0 : index);
  if (at >= values->size()) values->resize(at + 1);
  return (*values)[at];
}

const std::string* ElementSources::Replaced(Source source, int index) const {
  for (size_t i = 0; i < replaced_; ++i) {
    if (replacements_[i].source == source && replacements_[i].index == index) return &replacements_[i].text;
  }
  return nullptr;
}

void ElementSources::Replace(Source source, int index, std::string_view text) {
  if (source == Source::Front) {
    front[static_cast<size_t>(index >= 1 && index <= 50 ? index : 0)].assign(text);
    return;
  }
  if (fields_ != nullptr) {
    Slot(source, index).assign(text);
    return;
  }
  for (size_t i = 0; i < replaced_; ++i) {
    if (replacements_[i].source == source && replacements_[i].index == index) {
      replacements_[i].text.assign(text);
      return;
    }
  }
  // A slot of an earlier employee keeps its storage.
  if (replaced_ == replacements_.size()) replacements_.emplace_back();
  Replacement& r = replacements_[replaced_++];
  r.source = source;
  r.index = index;
  r.text.assign(text);
}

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

// The usual amount, a plain decimal of at most two places, is its cents at once: the same
// value as through its number, without the reading and the rounding. False, with nothing
// done, for a row or a text of another kind. Most rows of a record are such amounts.
inline bool EmitPlainAmount(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                            ReportTotals& totals) {
  if (row.encoding != Encoding::Amount || row.when != When::ByEncoding) return false;
  if (sources.watch != nullptr && sources.watch->SeesPlainAmount(row)) [[unlikely]] {
    return false;
  }
  std::int64_t cents = 0;
  bool written = false;
  // Composed where the record keeps it: a value made aside and copied in would be read
  // back before its bytes are stored.
  if (!PlainAmountChars(sources.Get(row.source, row.index), cents, written, writer.ValueRoom())) return false;
  if (written) {
    writer.TakeElement(row.code);
    AddTotal(totals, row.total, cents);
    AddTotal(totals, row.secondTotal, cents);
  } else if (cents < 0 && sources.watch != nullptr) [[unlikely]] {
    return false;  // a negative amount, which the control refuses, is the watch's to see
  }
  return true;
}

}  // namespace

void EmitElement(const ElementRow& row, ElementSources& sources, TelematicWriter& writer,
                 ReportTotals& totals) {
  // A plain decimal amount is of its element's form, unless the watch bounds it or it is
  // negative.
  if (EmitPlainAmount(row, sources, writer, totals)) return;
  CompositionWatch* const watch = sources.watch;
  std::string_view source = sources.Get(row.source, row.index);
  // Only numbers that are used are read: most rows are texts or flags. A row that only
  // asks whether its plain decimal source is above 0 needs no reading at all.
  const bool valueIsNumber = row.encoding == Encoding::Amount || row.encoding == Encoding::WholeNumber;
  double number = 0.0;
  std::int64_t plainCents = 0;
  if (row.encoding == Encoding::WholeNumber) {
    // A plain decimal's cents give the same whole part and sign as its full reading.
    number = PlainAmountCents(source, plainCents) ? static_cast<double>(plainCents) / 100 : TextToNumber(source);
  } else if (valueIsNumber) {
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
  if (!write) {
    if (watch != nullptr) [[unlikely]] watch->Row(row, false, nullptr);
    return;
  }

  // Values are composed in place; only the rare kinds go through a text.
  ValueChars chars;
  bool composed = true;
  switch (row.encoding) {
    case Encoding::Amount:
      composed = AmountChars(number, chars);
      if (composed) Put(row, chars, writer, totals);
      break;
    case Encoding::WholeNumber:
      composed = WholeNumberChars(number, chars);
      if (composed) Put(row, chars, writer, totals);
      break;
    case Encoding::TaxCode:
      composed = TaxCodeChars(source, chars);
      if (composed) Put(row, chars, writer, totals);
      break;
    case Encoding::Text:
      TextChars(source, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::CapitalText:
      TextChars(source, chars);
      for (char& c : chars) c = AsciiCapital(c);
      Put(row, chars, writer, totals);
      break;
    case Encoding::TrimmedText:
      TextChars(trimmed, chars);
      Put(row, chars, writer, totals);
      break;
    case Encoding::LongText:
      AppendLongText(writer, row.code, source, LongTextStart::AsStored, false);
      if (watch != nullptr) TextChars(source, chars);
      break;
    case Encoding::TrimmedLongText:
      AppendLongText(writer, row.code, source, LongTextStart::Trimmed, false);
      if (watch != nullptr) TextChars(TrimBoth(source), chars);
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
      composed = DayCountChars(source, chars);
      if (composed) {
        // A count above 365 stays 365 for the rest of the employee.
        if (TextToNumber(source) > 365) sources.Replace(row.source, row.index, "365");
        Put(row, chars, writer, totals);
      }
      break;
    case Encoding::Computed:
      composed = row.value != nullptr && row.value(sources, chars);
      if (composed) Put(row, chars, writer, totals);
      break;
  }
  if (watch != nullptr) [[unlikely]] watch->Row(row, true, composed ? chars.data() : nullptr);
}

void EmitElements(std::span<const ElementRow> table, ElementSources& sources,
                  TelematicWriter& writer, ReportTotals& totals) {
  for (const ElementRow& row : table) {
    if (!EmitPlainAmount(row, sources, writer, totals)) EmitElement(row, sources, writer, totals);
  }
}

}  // namespace telematic
