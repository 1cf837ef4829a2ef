// A whole telematic file for several employees: every element code is one of its
// record's codes, in table order, and the report's totals are the sums of the elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "telematic/build.h"
#include "telematic/employee_records.h"
#include "telematic/report.h"
#include "telematic_fixture.h"

using namespace recordfiles;

namespace telematic {
namespace {

using telematic_test::kDati;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(MOVARA_FIXTURES_DIR) + "/telematic/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Set(std::string& record, int field, const std::string& text, bool extra = false) {
  const employee::EmployeeField* f = extra ? employee::FindExtraEmployeeField(field) : employee::FindEmployeeField(field);
  std::string value = text;
  value.resize(static_cast<size_t>(f->width), ' ');
  record.replace(static_cast<size_t>(f->position - 1), value.size(), value);
}

// The report totals and the element codes that feed them.
const std::map<int, std::vector<std::string>> kTotalCodes = {
    {2, {"DB001001", "DB001002", "DB001003", "DB001004"}},
    {3, {"DB001021"}},
    {4, {"DB001022"}},
    {5, {"DB001023"}},
    {6, {"DB001025"}},
    {7, {"DB001026", "DB001027"}},
    {8, {"DB001029"}},
    {9, {"DB001061", "DB001071", "DB001081", "DB001091", "DB001106", "DB001111", "DB001121", "DB001122",
         "DB001124", "DB001126", "DB001127", "DB001261", "DB001271", "DB001281", "DB001291", "DB001306",
         "DB001311", "DB001321", "DB001322", "DB001324", "DB001326", "DB001327"}},
    {10, {"DB001062", "DB001072", "DB001082", "DB001092", "DB001262", "DB001272", "DB001282", "DB001292"}},
    {11, {"DB001373"}},
    {12, {"DB001392"}},
    {13, {"DB001511", "DB001512"}},
    {14, {"DB001531", "DB001532", "DB001533", "DB001534", "DB001535"}},
    {15, {"DC001004"}},
    {16, {"DF001801"}},
    {17, {"DF001802"}},
    {18, {"DF001804"}},
    {19, {"DF001806"}},
    {20, {"DF001911"}},
    {21, {"DC001043"}},
    {22, {"DB001026"}},
};

// An amount value's whole cents, read from its digits.
std::int64_t CentsOf(const std::string& value) {
  EXPECT_EQ(value[13], ',') << value;
  std::int64_t cents = 0;
  for (char c : value) {
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return cents;
}

class TelematicFullFile : public telematic_test::TelematicFixture {};

TEST_F(TelematicFullFile, CodesInTableOrderAndTotalsOfTheElements) {
  Context().currentCuCode = "7";
  WriteSet(7, Front({{33, "B"}, {8, "PAGHE@ALFA.IT"}, {41, "INTERMEDIARIO.TELEMATICO@STUDIOCONTABILE.IT"}}), "$1  50");
  std::string full = ReadFixture("full_employee.rec");
  ASSERT_EQ(full.size(), 6000u);
  // The fixture fills every field with a value of its width; the run's control takes only
  // what the receiver takes: fiscal codes with their check character, months up to 12 (up to
  // 11 beside a number of years), a real day and month, numbers where the element is a number
  // (whole numbers where it carries whole numbers only), provinces of two letters and
  // municipality codes of a letter and three digits (small letters sent in capitals).
  for (int f : {175, 190, 205, 244, 262, 268, 293, 296, 300, 308, 316, 324, 332, 340, 348, 466}) {
    Set(full, f, "VRDLGU75C12F205G");
  }
  for (int f : {6, 9, 29, 72, 73}) Set(full, f, "VRDLGU75C12F205G", true);
  for (int f : {297, 301, 302, 309, 310, 317, 318, 325, 326, 333, 334, 341, 342, 349, 350}) Set(full, f, "12");
  for (int f : {483, 485, 495}) Set(full, f, "11");
  for (int f : {11, 13, 15}) Set(full, f, "11", true);
  Set(full, 194, "12");
  Set(full, 242, "42");
  Set(full, 455, "1365");
  Set(full, 74, "222", true);
  Set(full, 444, "31");
  Set(full, 445, "12");
  Set(full, 20, "7", true);
  Set(full, 21, "8", true);
  Set(full, 7, "EE");
  Set(full, 12, "rm");
  Set(full, 13, "h501");
  Set(full, 15, "MI");
  Set(full, 16, "F205");
  std::vector<std::string> employees;
  employees.push_back(full);
  std::string excluded = full;  // no employment income and cause 2: the gated stretch is passed over
  Set(excluded, 10, "2");
  Set(excluded, 22, "");
  Set(excluded, 23, "0");
  employees.push_back(excluded);
  std::string deleted = full;
  deleted[0] = '*';
  employees.push_back(deleted);
  std::string unborn = full;
  Set(unborn, 5, "00000000");
  employees.push_back(unborn);
  std::string minimal = telematic_test::TelematicFixture::Employee("VRDLGU75C12F205G", "VERDI", "12031975");
  Set(minimal, 22, "1234.56");
  Set(minimal, 301, "12");  // a first child with no kind mark: "D"
  employees.push_back(minimal);
  std::string all;
  for (const auto& e : employees) all += e;
  Write(kDati + "DCU7.018", all);

  const BuildResult r = BuildTelematicFile(NormalSupply());
  ASSERT_TRUE(r.done);
  const std::string file = Read(kDati + "TCU7.019");
  ASSERT_EQ(file.size() % 1900, 0u);

  const std::map<char, std::vector<std::string>> codes = {{'C', RecordCCodes()}, {'D', RecordDCodes()}, {'G', RecordGCodes()}};
  ReportTotals sums{};
  std::set<std::string> employeesWithG;
  std::map<std::string, std::string> dOf;  // progressive -> D codes
  long lastIndex = -1;
  std::string lastKey;
  size_t gElements = 0;
  for (size_t at = 0; at < file.size(); at += 1900) {
    const char type = file[at];
    ASSERT_EQ(file.substr(at + 1889, 8), std::string(8, ' '));
    if (!codes.count(type)) continue;
    const std::vector<std::string>& table = codes.at(type);
    // Within a record, and across an employee's continuation G records, the codes follow
    // the table; only a long text repeats its code.
    const std::string key = std::string(1, type) + file.substr(at + 41, 5);
    if (key != lastKey) lastIndex = -1;
    lastKey = key;
    if (type == 'G') employeesWithG.insert(file.substr(at + 41, 5));
    bool ended = false;
    for (size_t slot = 0; slot < 75; ++slot) {
      const std::string element = file.substr(at + 89 + 24 * slot, 24);
      if (element == std::string(24, ' ')) {
        ended = true;
        continue;
      }
      ASSERT_FALSE(ended) << "element after a blank slot";
      const std::string code = element.substr(0, 8), value = element.substr(8);
      auto it = std::find(table.begin(), table.end(), code);
      ASSERT_NE(it, table.end()) << type << " " << code;
      const long index = it - table.begin();
      if (type == 'G') {
        EXPECT_GT(index, lastIndex) << code;
        ++gElements;
      } else {
        EXPECT_GE(index, lastIndex) << code;
        if (index == lastIndex) {
          EXPECT_EQ(value[0], '+') << code;
        }
      }
      lastIndex = index;
      // Blank values come only from fields that are written even when blank.
      if (type == 'G' && code != "DC001049" && code != "DC001050") {
        EXPECT_NE(value, std::string(16, ' ')) << code;
      }
      for (const auto& [total, feeding] : kTotalCodes) {
        if (std::find(feeding.begin(), feeding.end(), code) != feeding.end()) sums[static_cast<size_t>(total)] += CentsOf(value);
      }
    }
  }
  // Full, excluded and minimal employees: three with D and G records.
  EXPECT_EQ(r.counts.d, 3);
  EXPECT_GE(r.counts.g, 4 + 4);  // each full employee needs at least five G records
  EXPECT_GT(gElements, 550u);
  EXPECT_EQ(r.totals[1], static_cast<std::int64_t>(employeesWithG.size()));
  EXPECT_EQ(employeesWithG.size(), 3u);
  EXPECT_NE(file.find("DA002021RM              DA002022H501"), std::string::npos);
  for (int t = 2; t <= 22; ++t) {
    EXPECT_EQ(r.totals[static_cast<size_t>(t)], sums[static_cast<size_t>(t)]) << "total " << t;
  }
  EXPECT_GT(sums[2], 0);
  EXPECT_GT(sums[20], 0);

  // The report prints the same totals.
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  EXPECT_NE(report.find("Totale Redditi                 " + ReportCents(sums[2]) + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("Rivalutazioni del TFR          " + ReportCents(sums[20]) + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace telematic
