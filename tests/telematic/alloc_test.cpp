// Composing an employee's elements allocates nothing once the writer is in use: the fields
// are read from the record where it stands and every value is formatted in place. The count covers the whole program, so
// this test has its own executable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "telematic/employee_records.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace telematic {
namespace {

// Takes the records and keeps nothing.
class CountingSink : public RecordSink {
 public:
  bool Put(long, std::string_view record) override {
    bytes += static_cast<long>(record.size());
    return true;
  }
  long bytes = 0;
};

TEST(TelematicAllocations, NoneWhileAnEmployeesElementsAreComposed) {
  std::ifstream in(std::string(MOVARA_FIXTURES_DIR) + "/telematic/full_employee.rec", std::ios::binary);
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(record.size(), 6000u);
  FrontFields front;
  for (int n = 1; n <= 44; ++n) front[static_cast<size_t>(n)] = std::string(static_cast<size_t>(FrontFieldPlace(n).width), 'F');
  std::string letter;
  ReportTotals totals{};
  CountingSink sink;
  TelematicWriter writer(sink);
  ElementSources sources(front);
  const std::string dHeader(kHeaderLength, 'D'), gHeader(kHeaderLength, 'G');

  long perEmployee[3] = {};
  for (long& count : perEmployee) {
    sources.SetRecord(record);
    EmployeeExport e{writer, sources, totals, 'N', 1, letter};
    const long before = allocations.load();
    writer.BeginElementRecord(dHeader);
    AppendElementsD(e);
    writer.CloseRecord();
    writer.BeginElementRecord(gHeader);
    AppendElementsG(e);
    writer.CloseRecord();
    count = allocations.load() - before;
  }
  ASSERT_TRUE(writer.Ok());
  EXPECT_GT(writer.Count('G'), 4);  // several hundred elements, with continuation records
  // The first employee sizes the buffers; the later ones allocate nothing at all.
  EXPECT_EQ(perEmployee[1], 0);
  EXPECT_EQ(perEmployee[2], 0);
}

}  // namespace
}  // namespace telematic
