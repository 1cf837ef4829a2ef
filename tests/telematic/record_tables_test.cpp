// The element tables of records C, D and G: their codes and sources, and the rows with
// logic of their own, on employees made by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "employee/employee_record.h"
#include "telematic/employee_records.h"
#include "compose_employee.h"
#include "telematic/split.h"

namespace telematic {
namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;
using FieldMap = std::map<int, std::string>;

std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Every element of the element records in `bytes`, in the order of the file.
Elements ElementsOf(const std::string& bytes) {
  Elements out;
  for (size_t at = 0; at + 1900 <= bytes.size(); at += 1900) {
    for (int slot = 0; slot < 75; ++slot) {
      const std::string e = bytes.substr(at + 89 + 24 * static_cast<size_t>(slot), 24);
      if (e.substr(0, 8) == B(8)) break;
      out.emplace_back(e.substr(0, 8), e.substr(8));
    }
  }
  return out;
}

// Fields as the split leaves them: each blank-padded to its width.
void Fill(std::vector<std::string>& values, const FieldMap& changes, bool extra) {
  values.assign(extra ? 105 : 501, "");
  for (int i = 1; i < static_cast<int>(values.size()); ++i) {
    values[static_cast<size_t>(i)] = B(extra ? employee::ExtraEmployeeFieldWidth(i) : employee::EmployeeFieldWidth(i));
  }
  for (const auto& [n, text] : changes) {
    std::string& slot = values[static_cast<size_t>(n)];
    const size_t width = slot.size();
    slot = text;
    if (slot.size() < width) slot.resize(width, ' ');
  }
}

// One employee's record G through the tables.
struct GRun {
  std::vector<std::string> fields, extras;
  FrontFields front;
  std::string letter;
  ReportTotals totals{};
  StringSink sink;

  Elements G(const FieldMap& f, const FieldMap& x = {}) {
    Fill(fields, f, false);
    Fill(extras, x, true);
    sink.bytes.clear();
    TelematicWriter writer(sink);
    ElementSources sources{fields, extras, front};
    EmployeeExport e{writer, sources, totals, 'N', 1, letter};
    writer.BeginElementRecord("G");
    AppendElementsG(e);
    writer.CloseRecord();
    return ElementsOf(sink.bytes);
  }
};

// The same employee as the employee file holds it: each field at its place. With `cut`
// the record ends after the last field given, as a short last record does. Empty when a
// text is longer than its field (the arrays can hold it, the record cannot).
std::string RecordOf(const FieldMap& f, const FieldMap& x, bool cut) {
  std::string record(6000, ' ');
  record[0] = '$';
  size_t end = 1;
  for (const auto* changes : {&f, &x}) {
    for (const auto& [n, text] : *changes) {
      const employee::EmployeeField* field =
          changes == &x ? employee::FindExtraEmployeeField(n) : employee::FindEmployeeField(n);
      if (field == nullptr || text.size() > static_cast<size_t>(field->width)) return {};
      const auto at = static_cast<size_t>(field->position - 1);
      record.replace(at, text.size(), text);
      end = std::max(end, at + text.size());
    }
  }
  if (cut) record.resize(end);
  return record;
}

// The value of `code` in `elements`, or "<none>"; several values joined by "|".
std::string ValueOf(const Elements& elements, const std::string& code) {
  std::string out;
  for (const auto& [c, v] : elements) {
    if (c == code) out += (out.empty() ? "" : "|") + v;
  }
  return out.empty() ? "<none>" : out;
}

TEST(TelematicTables, CodesPerRecordInTheirOrder) {
  const auto c = RecordCCodes();
  const auto d = RecordDCodes();
  const auto g = RecordGCodes();
  EXPECT_EQ(c.size(), 10u);
  EXPECT_EQ(d.size(), 34u);
  // DB 119 + 81 + 53 dependants, DC 22, DF 84, DN 19.
  ASSERT_EQ(g.size(), 378u);
  auto count = [&](const std::string& from, const std::string& to) {
    auto a = std::find(g.begin(), g.end(), from), b = std::find(g.begin(), g.end(), to);
    return b - a + 1;
  };
  EXPECT_EQ(count("DB001001", "DB001399"), 119);
  EXPECT_EQ(count("DB001411", "DB001612"), 81);
  EXPECT_EQ(count("DB601001", "DB610001"), 53);
  EXPECT_EQ(count("DC001001", "DC001076"), 22);
  EXPECT_EQ(count("DF001801", "DF001920"), 84);
  EXPECT_EQ(count("DN001001", "DN001019"), 19);
  for (const auto* codes : {&c, &d, &g}) {
    std::set<std::string> unique(codes->begin(), codes->end());
    EXPECT_EQ(unique.size(), codes->size());
    for (const std::string& code : *codes) {
      EXPECT_EQ(code.size(), 8u) << code;
      EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'); }))
          << code;
    }
  }
  EXPECT_EQ(c.front(), "CT001001");
  EXPECT_EQ(d.back(), "DA003002");
  EXPECT_EQ(g[9], "DB001011");
  EXPECT_EQ(g.back(), "DN001019");
}

// Each table row reads the field that the employee field table names for its element.
TEST(TelematicTables, RowsReadTheFieldsOfTheirElements) {
  const std::set<std::string> otherSource = {"DB001373", "DC001008", "DC001048", "DA003002"};
  int checked = 0;
  for (const auto& rows : {RecordDRows(), RecordGRows()}) {
    for (const ElementRow* row : rows) {
      if (row->source == Source::Front || otherSource.count(std::string(row->code))) continue;
      const employee::EmployeeField* f = row->source == Source::Extra ? employee::FindExtraEmployeeField(row->index)
                                                                       : employee::FindEmployeeField(row->index);
      ASSERT_NE(f, nullptr) << row->code;
      EXPECT_NE(f->element.find(row->code), std::string_view::npos) << row->code << " reads " << row->index;
      ++checked;
    }
  }
  EXPECT_GT(checked, 320);
}

TEST(TelematicTables, RowsWithLogicOfTheirOwn) {
  struct Case {
    const char* what;
    FieldMap fields;
    FieldMap extras;
    std::vector<std::pair<std::string, std::string>> expect;  // code -> values ("<none>" for none)
  } cases[] = {
      {"day count capped, no special periods", {{27, "400"}, {32, "3"}},
       {}, {{"DB001006", B(13) + "365"}, {"DB001011", "<none>"}}},
      {"part year with special periods", {{27, "200"}, {32, "3"}}, {}, {{"DB001006", B(13) + "200"}, {"DB001011", B(15) + "3"}}},
      {"no days, special periods", {{32, "3"}}, {}, {{"DB001006", "<none>"}, {"DB001011", B(15) + "3"}}},
      {"two digits of field 121", {{121, "12"}}, {}, {{"DB001054", B(15) + "1"}, {"DB001055", B(15) + "2"}}},
      {"field 121 from 0", {{121, "05"}}, {}, {{"DB001054", "<none>"}, {"DB001055", B(15) + "5"}}},
      {"codes filled with zeros", {{63, "5"}, {111, "0"}, {164, "87"}},
       {}, {{"DB001075", B(14) + "05"}, {"DB001275", "<none>"}, {"DB001375", B(13) + "087"}}},
      {"zero code still sent", {{63, "0"}, {111, "5"}}, {}, {{"DB001075", B(14) + "00"}, {"DB001275", B(14) + "05"}}},
      {"four-character codes", {{68, "A"}, {83, "AB12"}}, {}, {{"DB001085", "<none>"}, {"DB001125", "AB12" + B(12)}}},
      {"deductions below the gross tax", {{150, "2000"}, {151, "600"}, {156, "500"}},
       {}, {{"DB001373", B(9) + "1100,00"}}},
      {"deductions above the gross tax", {{150, "1000"}, {151, "600"}, {156, "500"}},
       {}, {{"DB001373", B(9) + "1000,00"}}},
      {"no gross tax", {{151, "600"}}, {}, {{"DB001373", "<none>"}}},
      {"excluded, no employment income", {{10, "2"}, {24, "500"}, {176, "1"}, {232, "7"}},
       {}, {{"DB001003", "<none>"}, {"DB001411", "<none>"}, {"DB001481", B(12) + "7,00"}}},
      // The two incomes are two numbers: a text in field 22 does not hide field 23.
      {"excluded test on two numbers", {{10, "2"}, {22, "ABC"}, {23, "1000"}}, {}, {{"DB001002", B(9) + "1000,00"}}},
      {"cause 2 with income", {{10, "2"}, {22, "10"}}, {}, {{"DB001001", B(11) + "10,00"}}},
      {"single characters", {{176, "1"}, {235, " B"}, {237, "B"}, {230, "A "}},
       {}, {{"DB001411", B(15) + "1"}, {"DB001484", B(15) + "B"}, {"DB001486", "B" + B(15)}, {"DB001477", "A" + B(15)}}},
      {"single characters refused", {{176, "12"}, {230, "C"}}, {}, {{"DB001411", "<none>"}, {"DB001477", "<none>"}}},
      {"two-character codes", {{194, "123"}, {216, "7"}, {241, "5"}, {240, "5"}},
       {}, {{"DB001432", B(14) + "12"}, {"DB001462", B(13) + "007"}, {"DB001B89", B(14) + "05"}, {"DB001A89", B(15) + "5"}}},
      {"field-211 group off", {{211, "0"}, {212, "5"}}, {}, {{"DB001571", "<none>"}, {"DB001572", "<none>"}}},
      {"field-211 group on", {{211, "1"}}, {}, {{"DB001571", B(15) + "1"}, {"DB001572", "<none>"}}},
      // A longer code is right-aligned in the value instead of shifting the record.
      {"field-211 long code", {{211, " 12345678"}, {212, "5"}},
       {}, {{"DB001571", B(8) + "12345678"}, {"DB001572", B(12) + "5,00"}}},
      {"spouse", {{295, "X"}, {296, "BNCLRA70B41A794K"}},
       {}, {{"DB601001", B(15) + "1"}, {"DB601004", "BNCLRA70B41A794K"}, {"DB601005", B(14) + "00"}}},
      {"spouse not marked", {{296, "BNCLRA70B41A794K"}, {297, "12"}}, {}, {{"DB601001", "<none>"}, {"DB601004", "<none>"}}},
      {"first child", {{301, "12"}, {299, "X"}, {303, "50"}, {304, "X"}},
       {}, {{"DB602001", "D" + B(15)}, {"DB602005", B(14) + "12"}, {"DB602A07", B(11) + "50,00"}, {"DB602008", B(15) + "1"}}},
      {"first child marked", {{298, "X"}, {301, "6"}, {302, "3"}, {303, "C"}},
       {}, {{"DB602001", "F" + B(15)}, {"DB602006", B(14) + "03"}, {"DB602B07", "C" + B(15)}, {"DB602A07", "<none>"}}},
      {"other child, last mark", {{306, "X"}, {307, "X"}, {309, "12"}}, {}, {{"DB603001", "D" + B(15)}}},
      {"other child without a mark", {{309, "12"}, {308, "VRDLGU75C12F205Z"}},
       {}, {{"DB603001", "<none>"}, {"DB603004", "VRDLGU75C12F205Z"}}},
      {"row without months", {{316, "VRDLGU75C12F205Z"}, {325, "1"}}, {}, {{"DB604004", "<none>"}, {"DB605005", B(14) + "01"}}},
      {"large family", {{361, "20"}}, {}, {{"DB610001", B(11) + "20,00"}}},
      {"INPS months", {{362, "1234567890  "}, {369, "X"}, {380, "X"}, {370, "x"}},
       {}, {{"DC001001", B(6) + "1234567890"}, {"DC001008", B(4) + "100000000001"}, {"DC001007", "<none>"}}},
      {"INPS whole year", {{362, "123456789012"}, {368, "X"}},
       {}, {{"DC001001", B(6) + "1234567890"}, {"DC001007", B(15) + "1"}, {"DC001008", "<none>"}}},
      {"INPS off", {{362, "0"}, {365, "100"}}, {}, {{"DC001001", "<none>"}, {"DC001004", "<none>"}}},
      {"collaborators by month", {{381, "1500.50"}},
       {}, {{"DC001043", B(9) + "1500,50"}, {"DC001048", B(4) + std::string(12, '0')}, {"DC001049", B(16)}, {"DC001050", B(16)}}},
      {"collaborators whole year", {{381, "1"}, {385, "X"}}, {{101, "AB"}}, {{"DC001047", B(15) + "1"}, {"DC001049", "<none>"}}},
      {"INAIL", {{440, "B"}, {441, "12345678901"}, {442, "1"}, {443, "7"}, {446, "1234"}, {447, "X"}},
       {}, {{"DC001071", "B" + B(15)}, {"DC001072", B(5) + "12345678901"}, {"DC001073", B(12) + "0107"},
            {"DC001074", "<none>"}, {"DC001075", "1234" + B(12)}, {"DC001076", B(15) + "1"}}},
      {"INAIL off", {{440, "B"}}, {}, {{"DC001071", "<none>"}}},
      {"INAIL end only", {{441, "1"}, {443, "7"}, {444, "12"}}, {}, {{"DC001073", "<none>"}, {"DC001074", B(12) + "1200"}}},
      {"severance summary cut back", {}, {{17, "1000"}, {18, "900"}, {22, "300"}}, {{"DF001862", B(10) + "700,00"}}},
      {"severance summary kept", {}, {{17, "1000"}, {18, "400"}, {22, "300"}}, {{"DF001862", B(10) + "400,00"}}},
      {"severance groups off", {{448, "10"}, {482, "5"}}, {{52, "100"}}, {{"DF001801", B(11) + "10,00"}, {"DF001A35", "<none>"}, {"DF001894", "<none>"}}},
      {"severance letters and numbers", {{488, "1"}, {483, "7 "}, {482, "5"}, {490, "B"}, {465, "x"}},
       {{17, "1"}, {14, "5"}, {55, "A "}, {57, "D"}},
       {{"DF001B35", B(14) + "07"}, {"DF001A35", B(15) + "5"}, {"DF001841", "B" + B(15)}, {"DF001818", "<none>"},
        {"DF001A59", B(14) + "05"}, {"DF001B96", "A" + B(15)}, {"DF001B97", "<none>"}}},
      {"annotations", {}, {{75, "AB"}, {76, "A "}, {87, "00"}, {93, " 1"}},
       {{"DN001001", "AB" + B(14)}, {"DN001002", "<none>"}, {"DN001013", "00" + B(14)}, {"DN001019", "<none>"}}},
  };
  // The builder's form reads the same fields where the record stands. One source serves
  // every case in turn, as the employees of one file: nothing replaced for one (a day
  // count capped, a severance part limited) reaches the next.
  FrontFields front;
  ElementSources fromRecord(front);
  std::string record;
  size_t compared = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GRun run;
    const Elements e = run.G(c.fields, c.extras);
    for (const auto& [code, value] : c.expect) EXPECT_EQ(ValueOf(e, code), value) << code;

    record = RecordOf(c.fields, c.extras, compared % 2 == 1);
    if (record.empty()) continue;
    ++compared;
    fromRecord.SetRecord(record);
    StringSink sink;
    TelematicWriter writer(sink);
    ReportTotals totals{};
    std::string letter;
    EmployeeExport employee{writer, fromRecord, totals, 'N', 1, letter};
    writer.BeginElementRecord("G");
    AppendElementsG(employee);
    writer.CloseRecord();
    const Elements fromTheRecord = ElementsOf(sink.bytes);
    for (const auto& [code, value] : c.expect) EXPECT_EQ(ValueOf(fromTheRecord, code), value) << code << " from the record";
    EXPECT_EQ(sink.bytes, run.sink.bytes);
    EXPECT_EQ(totals, run.totals);
  }
  EXPECT_GT(compared, 40u);
}

// The second bonus group's agent code and the TFR section's deceased and entitled
// persons are fiscal codes: a 16-character code or an 11-digit VAT number, as stored; an
// amount-looking or short text is no code and writes nothing.
TEST(TelematicTables, FiscalCodeElementsKeepTheirCodes) {
  struct Case {
    std::string text, value;
  } cases[] = {
      {"RSSMRA80A01H501U", "RSSMRA80A01H501U"},
      {"01234567897     ", "01234567897" + B(5)},
      {"  01234567897   ", "01234567897" + B(5)},
      {"00000001234     ", "00000001234" + B(5)},  // the leading zeros stay
      {"1234.5          ", "<none>"},
      {"RSSMRA80A01H50  ", "<none>"},
      {B(16), "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GRun run;
    // The TFR summary group is written when extra 17 holds an amount.
    const Elements e = run.G({{175, c.text}}, {{17, "1000"}, {72, c.text}, {73, c.text}});
    EXPECT_EQ(ValueOf(e, "DB001399"), c.value);
    EXPECT_EQ(ValueOf(e, "DF001914"), c.value);
    EXPECT_EQ(ValueOf(e, "DF001915"), c.value);
  }
}

TEST(TelematicTables, KindLetterStaysWithItsEmployee) {
  GRun run;
  Elements first = run.G({{298, "X"}, {301, "12"}});
  EXPECT_EQ(ValueOf(first, "DB602001"), "F" + B(15));
  Elements second = run.G({{309, "12"}});  // a row of another employee with no mark
  EXPECT_EQ(ValueOf(second, "DB603001"), "<none>");
}

TEST(TelematicTables, TotalsAddWhatTheFileHolds) {
  GRun run;
  run.G({{22, "1000.5"}, {23, "-50"}, {38, "12.996"}, {263, "-7"}, {365, "100"}});
  EXPECT_EQ(run.totals[2], 100050);  // the negative income is not in the file
  EXPECT_EQ(run.totals[7], 1300);  // as written: 13,00
  EXPECT_EQ(run.totals[22], 1300);
  EXPECT_EQ(run.totals[14], 0);
  EXPECT_EQ(run.totals[15], 0);  // the INPS group is off
  // The number of a written value.
  EXPECT_DOUBLE_EQ(ValueNumber(B(9) + "1234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(ValueNumber("0000000000000,05"), 0.05);
  EXPECT_DOUBLE_EQ(ValueNumber("1234567890123,99"), 1234567890123.99);
  EXPECT_DOUBLE_EQ(ValueNumber(B(15) + "7"), 7.0);
  EXPECT_DOUBLE_EQ(ValueNumber("RSSMRA80A01H501U"), 0.0);
  // And in whole cents, exactly.
  EXPECT_EQ(ValueCents(B(9) + "1234,56"), 123456);
  EXPECT_EQ(ValueCents("0000000000000,05"), 5);
  EXPECT_EQ(ValueCents("9999999999999,99"), 999999999999999);
  EXPECT_EQ(ValueCents(B(15) + "7"), 700);
  EXPECT_EQ(ValueCents("RSSMRA80A01H501U"), 0);
  // Excluded employee: nothing of the gated stretch is added.
  GRun excluded;
  excluded.G({{10, "2"}, {24, "300"}, {33, "40"}});
  EXPECT_EQ(excluded.totals[2], 0);
  EXPECT_EQ(excluded.totals[3], 0);
}

// Record D: the guarded elements and the confirmation of kinds A and S.
TEST(TelematicTables, PersonalDataElements) {
  struct Case {
    const char* what;
    FieldMap fields;
    std::map<int, std::string> front;
    std::vector<std::pair<std::string, std::string>> expect;
  } cases[] = {
      {"no foreign state", {{17, "X1"}, {18, "PARIS"}, {20, "X"}, {21, "000"}}, {},
       {{"DA002040", "<none>"}, {"DA002041", "<none>"}, {"DA002043", "<none>"}, {"DA002044", "<none>"}}},
      {"foreign state, blank foreign code", {{18, "PARIS"}, {20, "x"}, {21, "044"}}, {},
       {{"DA002040", "<none>"}, {"DA002041", "PARIS" + B(11)}, {"DA002042", B(16)}, {"DA002043", "<none>"},
        {"DA002044", B(13) + "044"}}},
      {"events and exclusion", {{9, " 1"}, {10, "3"}, {8, " "}}, {},
       {{"DA002009", B(16)}, {"DA002010", "<none>"}, {"DA002008", "<none>"}}},
      {"exclusion 2", {{9, "1 "}, {10, "2"}}, {}, {{"DA002009", B(15) + "1"}, {"DA002010", B(15) + "2"}}},
      {"long surname", {{2, "ABCDEFGHIJKLMNOPQRST"}}, {},
       {{"DA002002", "ABCDEFGHIJKLMNOP|+QRST" + B(11)}, {"DA002006", B(16)}}},
      {"agent without second name", {}, {{6, B(24)}, {30, "00000"}, {8, "A@B.IT"}},
       {{"DA001003", "<none>"}, {"DA001004", B(16)}, {"DA001006", "<none>"}, {"DA001009", "A@B.IT" + B(10)},
        {"DA003002", B(15) + "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> fields, extras;
    Fill(fields, c.fields, false);
    Fill(extras, {}, true);
    FrontFields front;
    for (auto& f : front) f = B(24);
    for (const auto& [n, t] : c.front) front[static_cast<size_t>(n)] = t;
    StringSink sink;
    TelematicWriter writer(sink);
    ReportTotals totals{};
    std::string letter;
    ElementSources sources{fields, extras, front};
    EmployeeExport e{writer, sources, totals, 'N', 1, letter};
    writer.BeginElementRecord("D");
    AppendElementsD(e);
    writer.CloseRecord();
    const Elements elements = ElementsOf(sink.bytes);
    for (const auto& [code, value] : c.expect) EXPECT_EQ(ValueOf(elements, code), value) << code;
  }
  // Kinds A and S: record D is whole, the birth date after the sex (the employee was
  // confirmed before the build).
  for (const char kind : {'A', 'S'}) {
    std::vector<std::string> fields, extras;
    Fill(fields, {{5, "01011980"}}, false);
    Fill(extras, {}, true);
    FrontFields front;
    StringSink sink;
    TelematicWriter writer(sink);
    ReportTotals totals{};
    std::string letter;
    ElementSources sources{fields, extras, front};
    EmployeeExport e{writer, sources, totals, kind, 1, letter};
    writer.BeginElementRecord("D");
    AppendElementsD(e);
    writer.CloseRecord();
    EXPECT_EQ(ValueOf(ElementsOf(sink.bytes), "DA002005"), B(8) + "01011980") << kind;
  }
}

// Record C: the sections of the quadro CT.
TEST(TelematicTables, QuadroCtSections) {
  struct Case {
    const char* what;
    std::map<int, std::string> front;
    std::vector<std::string> codes;
  } cases[] = {
      {"section A, Fisconline", {{33, "A"}, {35, "X"}, {37, "001"}}, {"CT001001", "CT002001"}},
      {"section A, Entratel office", {{33, " "}, {34, "3331234567"}}, {"CT001001", "CT001002", "CT002002"}},
      {"section B", {{33, "B"}, {8, "MARIO.ROSSI.CONTABILITA@ESEMPIO.IT"}},
       {"CT001001", "CT001003", "CT001003", "CT001003", "CT003001", "CT003002", "CT003005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontFields front;
    for (auto& f : front) f = " ";
    front[3] = "01234567890     ";
    for (const auto& [n, t] : c.front) front[static_cast<size_t>(n)] = t;
    StringSink sink;
    TelematicWriter writer(sink);
    writer.BeginElementRecord("C");
    AppendElementsC(writer, front);
    writer.CloseRecord();
    std::vector<std::string> codes;
    for (const auto& [code, value] : ElementsOf(sink.bytes)) codes.push_back(code);
    EXPECT_EQ(codes, c.codes);
  }
}

// Short numbers take a quicker way through the reading; it gives the same doubles.
TEST(TelematicTables, NumbersReadLikeTheFullConversion) {
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    std::string text = n % 3 == 0 ? "-" : "";
    const int whole = static_cast<int>(random() % 14), decimals = static_cast<int>(random() % 8);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
    if (decimals > 0 || whole == 0) text += '.';
    for (int i = 0; i < decimals || (whole == 0 && i == 0); ++i) text += static_cast<char>('0' + random() % 10);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(TextToNumber("  " + text + "      "), expected) << text;
  }
}

// Amounts take a quicker way for numbers of up to three decimals; the cents are those of
// the number's shortest decimal form, rounded half up, either way.
// A stored amount that is a plain decimal is composed from its digits: the same value,
// the same decision and the same cents as through its number.
TEST(TelematicTables, PlainAmountsAsThroughTheirNumber) {
  std::vector<std::string> texts = {"1234.25     ", "0.01", "  0050.5 ", "0", "0.00", "-12.5", "+7", "9999999999999.99",
                                    "10000000000000", "1.234", "1 2", "12.", ".5", "1,5", "1e2", "0000000000000.07",
                                    "00000000000001", "   ", "-0.00", "12.5x", "\t12",
                                    // Runs of digits far past what an amount holds are refused, never added up.
                                    std::string(30, '9'), "-" + std::string(25, '7') + ".5"};
  std::mt19937_64 random(29);
  for (int n = 0; n < 20000; ++n) {
    std::string text(random() % 3, ' ');
    if (random() % 4 == 0) text += "-+"[random() % 2];
    const int digits = static_cast<int>(random() % 15);
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % (i == 0 && random() % 2 ? 1 : 10));
    if (random() % 2) {
      text += '.';
      for (int i = static_cast<int>(random() % 4); i > 0; --i) text += static_cast<char>('0' + random() % 10);
    }
    text += std::string(random() % 3, ' ');
    texts.push_back(text);
  }
  size_t plain = 0;
  for (const std::string& text : texts) {
    std::int64_t cents = 0;
    bool written = false;
    ValueChars value;
    if (!PlainAmountChars(text, cents, written, value)) continue;
    ++plain;
    const std::optional<std::string> expected = AmountValue(TextToNumber(text));
    ASSERT_EQ(written, expected.has_value()) << '"' << text << '"';
    std::int64_t alone = 0;
    ASSERT_TRUE(PlainAmountCents(text, alone));
    EXPECT_EQ(alone, cents) << '"' << text << '"';
    if (!written) continue;
    ASSERT_EQ(std::string(value.data(), value.size()), *expected) << '"' << text << '"';
    EXPECT_EQ(cents, ValueCents(*expected)) << '"' << text << '"';
  }
  EXPECT_GT(plain, 5000u);
  for (const std::string& text : {std::string(30, '9'), std::string(19, '2') + "5"}) {
    std::int64_t cents = 0;
    EXPECT_FALSE(PlainAmountCents(text, cents)) << text;
  }
}

TEST(TelematicTables, AmountsRoundTheirShortestDecimals) {
  auto reference = [](double number) -> std::string {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    std::string fixed(buffer, end);
    const size_t point = fixed.find('.');
    std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
    fraction.resize(std::max<size_t>(fraction.size(), 3), '0');
    unsigned long long cents = std::stoull(fixed.substr(0, point)) * 100 +
                               static_cast<unsigned long long>((fraction[0] - '0') * 10 + (fraction[1] - '0'));
    if (fraction[2] >= '5') ++cents;
    const std::string whole = cents / 100 == 0 ? std::string(13, '0') : std::to_string(cents / 100);
    const unsigned c = static_cast<unsigned>(cents % 100);
    return std::string(13 - whole.size(), ' ') + whole + "," + char('0' + c / 10) + char('0' + c % 10);
  };
  std::mt19937_64 random(11);
  for (int n = 0; n < 50000; ++n) {
    double number = 0;
    if (n % 2 == 0) {
      const std::string text = std::to_string(random() % 100000000000ULL) + "." + std::to_string(random() % 10000);
      number = TextToNumber(text);
    } else {
      number = static_cast<double>(random() % 1000000000000ULL) / static_cast<double>(1 + random() % 100000);
    }
    if (!(number > 0)) continue;
    ASSERT_EQ(AmountValue(number).value_or("<none>"), reference(number)) << number;
  }
  for (double edge : {0.005, 0.0049, 0.995, 12.996, 1234.565, 3999999999999.995, 4000000000000.125, 9999999999999.99}) {
    EXPECT_EQ(AmountValue(edge).value_or("<none>"), reference(edge)) << edge;
  }
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(MOVARA_FIXTURES_DIR) + "/telematic/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An employee whose every field is filled: its D record and its G records (continuations
// included) against the records worked out apart from the program
// (tools/telematic_tables/full_employee.py).
TEST(TelematicTables, FullEmployeeRecordsByteForByte) {
  const std::string record = ReadFixture("full_employee.rec");
  const std::string expected = ReadFixture("full_employee.expected");
  ASSERT_EQ(record.size(), 6000u);
  ASSERT_EQ(expected.size() % 1900, 0u);
  ASSERT_GE(expected.size() / 1900, 5u);  // D and at least four G records

  FrontFields front;
  for (auto& f : front) f.clear();
  const std::map<int, std::string> agent = {
      {3, "01234567890     "}, {5, "ALFA COSTRUZIONI GENERAL"}, {6, "SRL" + B(21)}, {7, "0612345678  "},
      {8, "AMMINISTRAZIONE.PAGHE@ALFACOSTR.IT "}, {26, "28022019"}, {27, "412000"}, {28, "ROMA" + B(20)},
      {29, "RM"}, {30, "00185"}, {31, "VIA DEI MILLE 1" + B(9)}, {32, "001"}};
  for (const auto& [n, text] : agent) front[static_cast<size_t>(n)] = text;
  std::vector<std::string> fields, extras;
  SplitEmployeeRecord(record, fields, extras);

  // The builder reads the fields straight from the record; the field arrays give the same.
  ElementSources fromRecord(front);
  fromRecord.SetRecord(record);
  ElementSources fromArrays{fields, extras, front};
  for (ElementSources* sources : {&fromRecord, &fromArrays}) {
    SCOPED_TRACE(sources == &fromRecord ? "from the record" : "from the field arrays");
    StringSink sink;
    ReportTotals totals{};
    ASSERT_TRUE(ComposeEmployee(*sources, front, fields[1], sink, totals));

    ASSERT_EQ(sink.bytes.size(), expected.size());
    for (size_t at = 0; at < expected.size(); at += 1900) {
      SCOPED_TRACE("record " + std::to_string(at / 1900 + 1));
      for (size_t slot = 0; slot < 76; ++slot) {
        const size_t from = slot == 0 ? 0 : 89 + 24 * (slot - 1);
        const size_t length = slot == 0 ? 89 : 24;
        EXPECT_EQ(sink.bytes.substr(at + from, length), expected.substr(at + from, length)) << "slot " << slot;
      }
    }
    EXPECT_EQ(sink.bytes, expected);
  }
}

}  // namespace
}  // namespace telematic
