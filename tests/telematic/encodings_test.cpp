/*
 * Checks the path from stored text to telematic records: text is read as a number, encoders turn
 * numbers and texts into 16-character values, MakeElement joins a value to its 8-character code,
 * and TelematicWriter packs elements into fixed-length records for a RecordSink. No value and a
 * blank value are different results: the first leaves no element, the second takes up a slot. Once
 * the sink refuses a record, the writer stays failed.
 */
#include "telematic/encodings.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace telematic {
namespace {

std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Z(int n) { return std::string(static_cast<size_t>(n), '0'); }

// Blanks are skipped even between digits, so " 1 2 3 " reads as 123. Reading stops at the first
// character that cannot continue the number: "1234,56" gives 1234. D marks an exponent as E does,
// and an exponent mark without digits is ignored, so "2E" is 2.
TEST(TelematicTextToNumber, ReadsLikeTheStoredFields) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},          {"   ", 0},        {"abc", 0},       {"12", 12},        {" 1 2 3 ", 123},
      {"1234.56", 1234.56}, {"1234,56", 1234}, {"-5", -5},     {"+7", 7},          {".5", 0.5},
      {"1.5e2", 150},   {"2E", 2},         {"12X4", 12},     {"00000000", 0},    {"0.00", 0},
      {"- 3.25", -3.25}, {"1D3", 1000},    {"-", 0},         {"5.", 5},
      // Exponents beyond the range of a double: too large reads as infinite, too small as 0.
      {"1e-400", 0},    {"-1e-400", 0},    {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
      // Amounts with a tab, CR or LF: only blanks are blanks, so the number ends there.
      {"1\t5", 1},      {"12.5\t0", 12.5}, {"\t15", 0},      {"1\r\n5", 1},     {"15\t", 15},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << "[" << c.text << "]";
}

// Rounding to cents comes before the choice of layout: 0.996 becomes 1,00 padded with blanks,
// while amounts that stay below 1 are padded with zeros. 0.004 is positive, so it is written
// although its cents are 00. 1e13 would need 14 digits before the comma, 17 characters in all, and
// gives no value.
TEST(TelematicEncodings, AmountValues) {
  struct Case {
    double number;
    std::optional<std::string> value;
  } cases[] = {
      {0, std::nullopt},
      {-5, std::nullopt},
      {0.01, Z(13) + ",01"},
      {0.5, Z(13) + ",50"},
      {0.29, Z(13) + ",29"},
      {12, B(11) + "12,00"},
      {1234.5, B(9) + "1234,50"},
      {1234.56, B(9) + "1234,56"},
      {1000000, B(6) + "1000000,00"},
      {12.996, B(11) + "13,00"},
      {0.996, B(12) + "1,00"},
      {1.005, B(12) + "1,01"},
      {0.004, Z(13) + ",00"},
      {9999999999999.99, "9999999999999,99"},
      {1e13, std::nullopt},
  };
  for (const auto& c : cases) {
    auto value = AmountValue(c.number);
    EXPECT_EQ(value, c.value) << c.number;
    if (value) {
      EXPECT_EQ(value->size(), 16u);
    }
  }
}

TEST(TelematicEncodings, WholeNumberTaxCodeAndDayCount) {
  EXPECT_EQ(WholeNumberValue(0), std::nullopt);
  EXPECT_EQ(WholeNumberValue(-1), std::nullopt);
  // The sign is tested before the fraction is dropped: 0.5 is positive, so a value exists, but its
  // whole part is 0 and it comes out blank.
  EXPECT_EQ(WholeNumberValue(0.5), B(16));
  EXPECT_EQ(WholeNumberValue(365.9), B(13) + "365");

  EXPECT_EQ(TaxCodeValue("RSSMRA80A01H501U"), "RSSMRA80A01H501U");
  EXPECT_EQ(TaxCodeValue("RSSMRA80A01H501"), std::nullopt);
  EXPECT_EQ(TaxCodeValue("12345678901     "), "12345678901" + B(5));
  EXPECT_EQ(TaxCodeValue("   "), std::nullopt);

  struct Day {
    std::string source, after;
    std::optional<std::string> value;
  } days[] = {
      {"400", "365", B(13) + "365"}, {"7  ", "7  ", B(13) + "007"},
      {"0  ", "0  ", std::nullopt},  {"   ", "   ", std::nullopt},
  };
  // DayCountValue may rewrite its argument, so it runs on a copy of the row and the source is
  // compared only after the call.
  for (auto d : days) {
    EXPECT_EQ(DayCountValue(d.source), d.value) << d.after;
    EXPECT_EQ(d.source, d.after);
  }
}

TEST(TelematicEncodings, TextRightAlignedZeroFilledFlag) {
  EXPECT_EQ(TextValue("ROSSI"), "ROSSI" + B(11));
  EXPECT_EQ(TextValue("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(RightAlignedValue("01012018", 8), B(8) + "01012018");
  EXPECT_EQ(RightAlignedValue("X", 1), B(15) + "X");
  EXPECT_EQ(ZeroFilledValue(" 12 ", 4), B(12) + "0012");
  EXPECT_EQ(ZeroFilledValue("", 3), B(13) + "000");
  EXPECT_EQ(FlagValue(), B(15) + "1");
  // Too long a text keeps its first characters, not its last: 123456789 at width 5 gives 12345.
  EXPECT_EQ(ZeroFill("123456789", 5), "12345");
  EXPECT_EQ(CounterText(7, 9), "000000007");
}

// The first piece holds 16 characters and each later one a "+" and 15 more, so 35 characters split
// as 16 + 15 + 4. Trailing blanks open no further piece, and 31 characters fill two pieces
// exactly.
TEST(TelematicEncodings, LongTextPieces) {
  const std::string mail35 = "mario.rossi.contabilita@esempio.com";  // 35 characters
  ASSERT_EQ(mail35.size(), 35u);
  auto pieces = LongTextValues(mail35, LongTextStart::AsStored);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "mario.rossi.cont");
  EXPECT_EQ(pieces[1], "+abilita@esempio");
  EXPECT_EQ(pieces[2], "+.com" + B(11));

  EXPECT_EQ(LongTextValues("SHORT" + B(30), LongTextStart::AsStored),
            std::vector<std::string>{"SHORT" + B(11)});
  auto exact31 = LongTextValues(std::string(31, 'x'), LongTextStart::Trimmed);
  ASSERT_EQ(exact31.size(), 2u);
  EXPECT_EQ(exact31[1], "+" + std::string(15, 'x'));
  // Leading blanks: stored start keeps them, trimmed start drops them.
  EXPECT_EQ(LongTextValues("  AB", LongTextStart::AsStored)[0], "  AB" + B(12));
  EXPECT_EQ(LongTextValues("  AB", LongTextStart::Trimmed)[0], "AB" + B(14));
}

TEST(TelematicEncodings, ElementIsAlways24Characters) {
  EXPECT_EQ(MakeElement("DA001002", "ROSSI"), "DA001002ROSSI" + B(11));
  EXPECT_EQ(MakeElement("DB001001", std::string(20, '9')).size(), 24u);
}

// The frame: 75 elements fill one record exactly; the 76th opens a continuation.
TEST(TelematicWriter, ContinuationOnlyWhenAnElementNoLongerFits) {
  // A record is 89 header characters, 75 slots of 24 up to 1889, 8 blanks and the 3 closing
  // characters: 1900. A record without elements is still written, and 150 elements fill two
  // records without opening an empty third.
  struct Case {
    int elements;
    long records;
    int lastRecordElements;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {74, 1, 74}, {75, 1, 75}, {76, 2, 1}, {150, 2, 75}, {151, 3, 1}};
  for (const auto& c : cases) {
    StringSink sink;
    TelematicWriter writer(sink);
    writer.BeginElementRecord("G" + std::string(88, 'h'));
    for (int i = 0; i < c.elements; ++i) writer.AppendElement("DB001001", "v" + std::to_string(i));
    ASSERT_TRUE(writer.CloseRecord());
    ASSERT_EQ(sink.bytes.size(), static_cast<size_t>(c.records) * kRecordLength) << c.elements;
    EXPECT_EQ(writer.Count('G'), c.records);
    for (long r = 0; r < c.records; ++r) {
      std::string_view rec(sink.bytes.data() + r * kRecordLength, kRecordLength);
      EXPECT_EQ(rec.substr(0, 89), "G" + std::string(88, 'h'));
      EXPECT_EQ(rec.substr(1889, 8), B(8));
      EXPECT_EQ(rec.substr(1897), "A\r\n");
    }
    std::string_view last(sink.bytes.data() + (c.records - 1) * kRecordLength, kRecordLength);
    int filled = 0;
    while (filled < 75 && last.substr(89 + filled * 24, 8) == "DB001001") ++filled;
    EXPECT_EQ(filled, c.lastRecordElements) << c.elements;
    if (c.elements == 76) {
      // Numbering starts at 0, so v75 is the 76th element; it moves whole to the first slot of the
      // continuation.
      EXPECT_EQ(last.substr(89, 24), MakeElement("DB001001", "v75"));
    }
  }
}

// A sink that gives room for each record gets the records composed in place: the same
// bytes as a sink that copies them, and no room is used twice.
TEST(TelematicWriter, RecordsComposedInTheSinksRoom) {
  // Claim offers the place of the next record but does not reserve it; only Put moves used on. Put
  // therefore has to tell a record already composed there from one held elsewhere, which it copies
  // in. The room is never resized, so a claimed address stays valid.
  class RoomSink : public RecordSink {
   public:
    bool Put(long number, std::string_view record) override {
      inPlace += record.data() == room.data() + used ? 1 : 0;
      if (record.data() != room.data() + used) std::copy(record.begin(), record.end(), room.begin() + static_cast<std::ptrdiff_t>(used));
      used += record.size();
      EXPECT_EQ(static_cast<long>(used / kRecordLength), number);
      return true;
    }
    char* Claim() override { return used + kRecordLength <= room.size() ? room.data() + used : nullptr; }
    std::string room = std::string(10 * kRecordLength, '#');
    size_t used = 0;
    int inPlace = 0;
  };
  RoomSink room;
  StringSink copy;
  for (RecordSink* sink : {static_cast<RecordSink*>(&room), static_cast<RecordSink*>(&copy)}) {
    TelematicWriter writer(*sink);
    writer.WritePositional("A");
    writer.BeginElementRecord("D" + std::string(88, 'd'));
    writer.AppendElement("DA001001", "x");
    // No CloseRecord is needed before this: beginning the G record writes out the open D record.
    writer.BeginElementRecord("G" + std::string(88, 'g'));
    // 160 elements make 75 + 75 + 10, hence three G records.
    for (int i = 0; i < 160; ++i) writer.AppendElement("DB001001", std::to_string(i));
    writer.CloseRecord();
    writer.WritePositional("Z");
    EXPECT_TRUE(writer.Ok());
  }
  EXPECT_EQ(room.room.substr(0, room.used), copy.bytes);
  EXPECT_EQ(room.inPlace, 4);  // D and the three G records
}

// The sink takes one record and refuses the next. From then on Ok and CloseRecord return false,
// later calls add no bytes, and a refused record is not counted. The first record also shows that
// positional text too long for its record is cut at 1897 characters, ahead of the closing ones.
TEST(TelematicWriter, PositionalRecordsAndFailedWrite) {
  StringSink sink;
  sink.failAfter = true;
  sink.limit = 1;
  TelematicWriter writer(sink);
  EXPECT_TRUE(writer.WritePositional("A" + std::string(3000, 'x')));
  EXPECT_EQ(sink.bytes.size(), 1900u);
  EXPECT_EQ(sink.bytes.substr(1896), "xA\r\n");
  EXPECT_FALSE(writer.WritePositional("B"));
  EXPECT_FALSE(writer.Ok());
  writer.BeginElementRecord("G");
  writer.AppendElement("DB001001", "1");
  EXPECT_FALSE(writer.CloseRecord());
  EXPECT_EQ(writer.Count('A'), 1);
  EXPECT_EQ(writer.Count('B'), 0);
  EXPECT_EQ(sink.bytes.size(), 1900u);
}

TEST(TelematicWriter, AppendHelpersSkipWhatIsNotWritten) {
  StringSink sink;
  TelematicWriter writer(sink);
  writer.BeginElementRecord("G");
  FormatAmount(writer, "DB001001", 0);
  FormatAmount(writer, "DB001001", -5);
  FormatWholeNumber(writer, "DB001002", 0);
  FormatAmount(writer, "DB001003", 10.5);
  AppendLongText(writer, "DA001006", "   ", LongTextStart::Trimmed, true);
  AppendLongText(writer, "DA001006", "   ", LongTextStart::AsStored, false);
  // Zero and negative numbers add nothing; the two elements are 10,50 and a single blank DA001006
  // from the two blank texts.
  EXPECT_EQ(writer.ElementCount(), 2);
  writer.CloseRecord();
  EXPECT_EQ(sink.bytes.substr(89, 48), MakeElement("DB001003", B(11) + "10,50") + MakeElement("DA001006", ""));
}

}  // namespace
}  // namespace telematic
