/*
 * Checks how an employee record is cut into numbered main and extra fields. The expected places
 * come from two sides: a hand-written sample of runs, compared with what SplitEmployeeRecord
 * returns, and the field table, walked to show that it has no gaps or overlaps. Short records are
 * tried as well, since a field past the end must still have its full width.
 */
#include "telematic/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "employee/employee_record.h"

namespace telematic {
namespace {

// Runs of the builder's cut: {extra, first, last, from, width}.
struct FieldRun {
  // Field n of a run starts at from + (n - first) * width, counted from 1. In the run 22 to 26
  // from 234 with width 12, field 24 starts at 234 + 2 * 12 = 258.
  bool extra;
  int first, last, from, width;
};
// A sample of the builder's layout, across the record.
constexpr FieldRun kRuns[] = {
    {false, 1, 1, 2, 16},      {false, 2, 3, 18, 24},      {false, 5, 5, 67, 8},
    {false, 22, 26, 234, 12},  {false, 33, 48, 318, 12},   {false, 50, 51, 510, 3},
    {false, 175, 175, 1770, 16}, {false, 176, 176, 1786, 4}, {false, 189, 192, 1920, 16},
    {false, 368, 380, 3339, 1}, {false, 430, 430, 3602, 40}, {false, 500, 500, 4112, 6},
    {true, 1, 2, 4118, 12},    {true, 58, 71, 4490, 12},   {true, 75, 93, 4702, 2},
    {true, 94, 100, 4740, 70}, {true, 103, 103, 5248, 12},
};

// A record whose every byte tells its own position.
std::string PositionRecord() {
  // 7 and 26 share no factor, so any 26 neighbouring letters all differ, and a cut shifted by a
  // few bytes gives other text.
  std::string r(6000, ' ');
  r[0] = '$';
  for (size_t i = 1; i < r.size(); ++i) r[i] = static_cast<char>('A' + (i * 7) % 26);
  return r;
}

TEST(TelematicSplit, CutsEveryFieldAtItsPlace) {
  const std::string record = PositionRecord();
  // The "before" filling shows which entries the split leaves alone.
  std::vector<std::string> fields(1001, "before"), extras(1001, "before");
  SplitEmployeeRecord(record, fields, extras);
  for (const FieldRun& run : kRuns) {
    for (int n = run.first; n <= run.last; ++n) {
      const int at = run.from + (n - run.first) * run.width;
      const std::string& got = (run.extra ? extras : fields)[static_cast<size_t>(n)];
      EXPECT_EQ(got, record.substr(static_cast<size_t>(at - 1), static_cast<size_t>(run.width)))
          << (run.extra ? "extra " : "field ") << n;
    }
  }
  // Number 49 falls between two runs and belongs to no field; 501 and extra 104 lie just past the
  // last ones cut.
  EXPECT_EQ(fields[49], "before");
  EXPECT_EQ(extras[104], "before");
  EXPECT_EQ(fields[501], "before");
}

TEST(TelematicSplit, TheTableTilesPositions2To5259) {
  int next = 2, mains = 0, extrasCount = 0;
  for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
    // Stopping here relies on the exported extras standing ahead of the later ones in the table.
    if (f.extra && f.index > kLastExportedExtraField) break;
    EXPECT_EQ(f.position, next) << f.index;
    next += f.width;
    (f.extra ? extrasCount : mains)++;
  }
  // The last exported extra starts at 5248 and is 12 wide, so the next free position is 5260.
  EXPECT_EQ(next, 5260);
  EXPECT_EQ(mains, 499);
  EXPECT_EQ(extrasCount, 103);
}

TEST(TelematicSplit, BlankAndShortRecordsGiveBlankFields) {
  // The vectors start empty, so the split has to size them itself; the second call reuses them and
  // must overwrite the old values.
  std::vector<std::string> fields, extras;
  SplitEmployeeRecord("$", fields, extras);
  EXPECT_EQ(fields[1], std::string(16, ' '));
  EXPECT_EQ(fields[20], " ");
  EXPECT_EQ(extras[94], std::string(70, ' '));
  SplitEmployeeRecord("$" + std::string(16, 'C') + "ROSSI" + std::string(19, ' '), fields, extras);
  EXPECT_EQ(fields[2], "ROSSI" + std::string(19, ' '));
}

}  // namespace
}  // namespace telematic
