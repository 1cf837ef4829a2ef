/*
 * Runs a small element table through EmitElements and compares the elements that reach the sink
 * byte for byte. A row names a source and a field number; the text found there is encoded and,
 * when its condition holds, appended to the open record, and an amount can also be added to a
 * numbered total. Rows run in table order over shared sources, so an encoding that rewrites a
 * field changes what later rows read.
 */
#include "telematic/elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telematic {
namespace {

std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

bool SecondFieldIsA(ElementSources& s) { return s.Get(Source::Field, 2) == "A"; }

TEST(TelematicElements, TableRowsEncodeTestAndTotal) {
  std::vector<std::string> fields(10), extras(10);
  FrontFields front;
  fields[1] = "1234.5      ";
  fields[2] = "A";
  fields[3] = "400";
  fields[4] = "-20         ";
  fields[5] = "X";
  fields[6] = "mario.rossi.contabilita@esempio.com";
  extras[1] = "AB";
  extras[2] = " ";
  front[3] = "01234567890     ";
  // The sources work on these very vectors, not on copies: the DayCount row cuts fields[3] from
  // 400 to 365, and the last check finds the change here.
  ElementSources sources{fields, extras, front};

  static constexpr ElementRow kTable[] = {
      {"DB001001", Source::Field, 1, Encoding::Amount, 0, When::ByEncoding, 2},
      {"DB001002", Source::Field, 4, Encoding::Amount, 0, When::ByEncoding, 2},  // negative: no element, no total
      {"DB001003", Source::Field, 3, Encoding::DayCount},
      {"DB001004", Source::Field, 3, Encoding::ZeroFilled, 3, When::Positive},  // sees the capped 365
      {"DB001005", Source::Field, 5, Encoding::Flag},
      {"DB001006", Source::Field, 2, Encoding::Flag},  // not "X": nothing
      {"DB001007", Source::Extra, 1, Encoding::RightAligned, 2, When::TwoChars},
      {"DB001008", Source::Extra, 2, Encoding::Text, 0, When::NotBlank},
      {"DB001009", Source::Front, 3, Encoding::TaxCode},
      {"DB001010", Source::Field, 1, Encoding::WholeNumber, 0, When::Custom, 0, SecondFieldIsA},
      {"DA001005", Source::Field, 6, Encoding::TrimmedLongText, 0, When::NotBlank},
  };
  StringSink sink;
  TelematicWriter writer(sink);
  ReportTotals totals{};
  writer.BeginElementRecord("G");
  EmitElements(kTable, sources, writer, totals);
  writer.CloseRecord();

  const std::vector<std::string> expected = {
      MakeElement("DB001001", B(9) + "1234,50"), MakeElement("DB001003", B(13) + "365"),
      MakeElement("DB001004", B(13) + "365"),    MakeElement("DB001005", B(15) + "1"),
      MakeElement("DB001007", B(14) + "AB"),     MakeElement("DB001009", "01234567890" + B(5)),
      MakeElement("DB001010", B(12) + "1234"),   MakeElement("DA001005", "mario.rossi.cont"),
      MakeElement("DA001005", "+abilita@esempio"), MakeElement("DA001005", "+.com"),
  };
  std::string elements;
  for (const auto& e : expected) elements += e;
  EXPECT_EQ(sink.bytes.substr(89, elements.size()), elements);
  // The ten elements end at 89 + 10 * 24 = 329; the next slot must be blank, so no row left an
  // extra element behind them.
  EXPECT_EQ(sink.bytes.substr(89 + elements.size(), 24), B(24));
  EXPECT_EQ(totals[2], 123450);  // whole cents
  EXPECT_EQ(fields[3], "365");
}

}  // namespace
}  // namespace telematic
