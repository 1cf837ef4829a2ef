// Builds the CU telematic file for certification sets of full employee records made by
// the program itself, of any size, and compares the build with plain block I/O of the
// same sizes in the same run: reading the same employee file and writing the same number
// of bytes, each in 1 MiB blocks, the written file synced like the build syncs its own.
// The builds and the block I/O runs are interleaved round by round (the first to run
// swapped every round) on one processor; the figures are the minimum and median times and
// the ratio of the minima and the median of the per-round ratios. The work folder is made
// under $TMPDIR (else /tmp).
//
//   telematic_bench            runs 500, 5000 and 20000 employees, each in a process of its own
//   telematic_bench N [R]      one run of N employees, R (7) rounds
//                              (prints times, ratios and peak memory)
//
// With MOVARA_BENCH_KEEP naming a folder, each run leaves its telematic file there as
// TCU<N>.019, so that the files two builds of the program write can be compared.
//
// Build it in Release: cmake --build <dir> --target telematic_bench; run it pinned
// (taskset -c N) on a quiet machine.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "telematic/build.h"
#include "telematic/control.h"
#include "telematic/employee_records.h"

using namespace recordfiles;

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kBlock = 1 << 20;

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Keeps this process on the processor it runs on now.
void PinToCurrentProcessor() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// The processor time (user and system) of this process so far, in seconds.
double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A full employee record: every field holds text of its whole width (numbers for amounts
// and counts, real dates, capital letters elsewhere), with a valid fiscal code.
std::string FullEmployee(int k) {
  std::string r(employee::kEmployeeRecordLength, ' ');
  r[0] = '$';
  for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
    std::string text;
    if (f.kind == employee::EmployeeFieldKind::kAmount || f.kind == employee::EmployeeFieldKind::kNumber) {
      text = std::to_string(100 + (k * 37 + f.position) % 90000) + ".25";
    } else if (f.kind == employee::EmployeeFieldKind::kDate) {
      text = "01011980";
    } else {
      text = std::string(static_cast<size_t>(f.width), static_cast<char>('A' + (k + f.position) % 26));
    }
    text.resize(static_cast<size_t>(f.width), ' ');
    r.replace(static_cast<size_t>(f.position - 1), text.size(), text);
  }
  // Each field an element carries holds a value of its element's form, as the run's
  // control asks: fiscal codes, codes of digits, whole numbers, months, days and months,
  // the sex, and values within their bounds (shares, days of the year, the months beside
  // years).
  auto field = [](telematic::Source source, int index) {
    return source == telematic::Source::Extra ? employee::FindExtraEmployeeField(index)
                                              : employee::FindEmployeeField(index);
  };
  auto put = [&r, &field](telematic::Source source, int index, const std::string& value) {
    const employee::EmployeeField* f = field(source, index);
    std::string text = value;
    text.resize(static_cast<size_t>(f->width), ' ');
    r.replace(static_cast<size_t>(f->position - 1), text.size(), text);
  };
  for (const auto& rows : {telematic::RecordDRows(), telematic::RecordGRows()}) {
    for (const telematic::ElementRow* row : rows) {
      if (row->source == telematic::Source::Front) continue;
      switch (telematic::FormOfRow(*row).form) {
        case telematic::Form::TaxCode: put(row->source, row->index, "RSSMRA80A01H501U"); break;
        case telematic::Form::Digits:  // every digit of the code: some are sent as stored
          put(row->source, row->index, std::string(static_cast<size_t>(telematic::FormOfRow(*row).width) - 1, '0') + "1");
          break;
        case telematic::Form::WholeNumber: {  // the number's whole part: the element carries no decimals
          const employee::EmployeeField* f = field(row->source, row->index);
          const std::string held = r.substr(static_cast<size_t>(f->position - 1), static_cast<size_t>(f->width));
          put(row->source, row->index, held.substr(0, held.find('.')));
          break;
        }
        case telematic::Form::DayCount:
        case telematic::Form::YearDays: put(row->source, row->index, "1"); break;
        case telematic::Form::PairMonths: put(row->source, row->index, "6"); break;
        case telematic::Form::Percentage: put(row->source, row->index, "50"); break;
        case telematic::Form::DayMonth: put(row->source, row->index, "01"); put(row->source, row->index + 1, "01"); break;
        case telematic::Form::Listed: put(row->source, row->index, "M"); break;
        default: break;
      }
    }
  }
  // The dependants: fiscal codes, months and shares, and the large-family share.
  for (int row = 0; row < 8; ++row) {
    const int first = row == 0 ? 295 : row == 1 ? 298 : 305 + 8 * (row - 2);
    const int code = row == 0 ? 296 : first + (row == 1 ? 2 : 3);
    put(telematic::Source::Field, code, "RSSMRA80A01H501U");
    put(telematic::Source::Field, code + 1, "12");
    if (row > 0) put(telematic::Source::Field, code + 2, "6");
    if (row > 0) put(telematic::Source::Field, code + 3, "50");
  }
  put(telematic::Source::Field, 361, "100");
  // Provinces of two letters and municipality codes of a letter and three digits.
  for (int province : {7, 12, 15}) put(telematic::Source::Field, province, "RM");
  for (int municipality : {13, 16}) put(telematic::Source::Field, municipality, "H501");
  r.replace(1, 16, "RSSMRA80A01H501U");
  r.replace(66, 8, "01011980");
  return r;
}

// The archive table's count of employees for a set of n: four characters, read as a
// number, never below n (an exponent form past 9,999; the run reads no further than the
// file's records).
std::string TableCount(int n) {
  if (n <= 9999) return std::to_string(n);
  int digits = 0;
  for (long v = 1; v < n; v *= 10) ++digits;
  return "1e" + std::to_string(digits);
}

// Reads the whole file in 1 MiB blocks.
bool PlainRead(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> block(kBlock);
  long sum = 0;
  ssize_t n = 0;
  while ((n = ::read(fd, block.data(), block.size())) > 0) sum += block[0];
  ::close(fd);
  if (sum == 42) std::puts("");
  return n == 0;
}

// Writes `bytes` bytes in 1 MiB blocks; synced when `sync`.
bool PlainWrite(const fs::path& path, std::uintmax_t bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(kBlock, 'x');
  bool ok = true;
  for (std::uintmax_t done = 0; done < bytes && ok;) {
    const size_t size = static_cast<size_t>(std::min<std::uintmax_t>(kBlock, bytes - done));
    ok = ::write(fd, block.data(), size) == static_cast<ssize_t>(size);
    done += size;
  }
  if (sync) ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

int RunOne(int employees, int runs) {
  std::error_code tmpError;
  std::string pattern = (fs::temp_directory_path(tmpError) / "movara-bench-XXXXXX").string();
  if (tmpError) pattern = "/tmp/movara-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern;
  ::setenv("MOVARA_HOME", pattern.c_str(), 1);
  const fs::path dati = root / "drive_c/tevo/brask/2018/DATI";
  fs::create_directories(dati);

  FrontPageFields front;
  for (auto& s : front) s.clear();
  front[1] = "0";
  front[2] = "S";
  front[3] = "01234567897";
  front[5] = "ALFA COSTRUZIONI";
  front[10] = "01";
  front[14] = std::to_string(std::min(employees, 9999));
  front[16] = "X";
  front[19] = "10";
  front[9] = "BNCLRA70B41A794P";
  front[20] = "VRDGPP60C10F205Z";
  front[21] = "1";
  front[22] = "15022019";
  std::string table = "$1" + TableCount(employees);
  table.resize(1200, ' ');
  {
    std::ofstream out(dati / "FCU7.018", std::ios::binary);
    out << JoinFrontPageFields(front) << table;
    std::ofstream emp(dati / "DCU7.018", std::ios::binary);
    for (int k = 1; k <= employees; ++k) emp << FullEmployee(k);
  }
  const auto inBytes = fs::file_size(dati / "DCU7.018");

  platform::ScopedScriptedMessageBoxes boxes;
  ResetSharedAreas();
  Context().dataDrive = "C:";
  Context().taxYear = "2018";
  Context().archiveExtension = ".018";
  Context().currentCuCode = "7";
  telematic::BuildInputs in;
  in.box[0] = "7";
  in.box[1] = "N";
  in.box[5] = "C:\\tevo\\brask\\2018\\dati\\";
  in.box[6] = "TCU7.019";
  in.producerTaxCode = "PRDCOD00A00A000W";
  in.reportSwitch = false;

  // Round by round: one build and one run of the block I/O, the order swapped every round.
  const long peakBefore = PeakKilobytes();
  std::vector<double> builds, processors, plains, plainUnsynced, ratios;
  telematic::BuildResult result;
  std::error_code ec;
  std::uintmax_t outBytes = 0;
  bool ok = true;
  auto build = [&] {
    fs::remove(dati / "TCU7.019", ec);
    const auto start = Clock::now();
    const double processor = ProcessorSeconds();
    result = telematic::BuildTelematicFile(in);
    builds.push_back(Seconds(start));
    processors.push_back(ProcessorSeconds() - processor);
    outBytes = fs::file_size(dati / "TCU7.019", ec);
  };
  auto plain = [&] {
    auto start = Clock::now();
    ok = PlainRead(dati / "DCU7.018") && ok;
    const double read = Seconds(start);
    fs::remove(dati / "plain.out", ec);
    start = Clock::now();
    ok = PlainWrite(dati / "plain.out", outBytes, false) && ok;
    const double write = Seconds(start);
    fs::remove(dati / "plain.out", ec);
    start = Clock::now();
    ok = PlainWrite(dati / "plain.out", outBytes, true) && ok;
    const double writeSync = Seconds(start);
    fs::remove(dati / "plain.out", ec);
    plains.push_back(read + writeSync);
    plainUnsynced.push_back(read + write);
  };
  build();  // the first build tells the output size that the block I/O writes
  builds.clear();
  processors.clear();
  for (int round = 0; round < runs && result.done; ++round) {
    if (round % 2 == 0) {
      build();
      plain();
    } else {
      plain();
      build();
    }
    ratios.push_back(builds.back() / plains.back());
  }
  const long peakAfter = PeakKilobytes();
  if (const char* keep = std::getenv("MOVARA_BENCH_KEEP"); keep != nullptr && result.done) {
    fs::copy_file(dati / "TCU7.019", fs::path(keep) / ("TCU" + std::to_string(employees) + ".019"),
                  fs::copy_options::overwrite_existing, ec);
  }
  if (!result.done) {
    std::printf("employees %d: FAILED (%s)\n", employees, boxes->log.empty() ? "no message" : boxes->log.back().prompt.c_str());
    fs::remove_all(root, ec);
    return 1;
  }
  if (!ok) std::printf("plain I/O failed\n");

  std::printf(
      "employees %6d: in %7.1f MB, out %7.1f MB (%ld records: D %ld, G %ld), %d rounds\n"
      "  build min %.4f s median %.4f s (processor min %.4f s); block I/O min %.4f s median %.4f s synced "
      "(unsynced min %.4f s)\n"
      "  ratio of the minima %.2f, median ratio %.2f (%.2f to unsynced I/O)\n"
      "  peak memory %ld kB before the builds, %ld kB after (+%ld kB)\n",
      employees, static_cast<double>(inBytes) / 1e6, static_cast<double>(outBytes) / 1e6,
      static_cast<long>(outBytes / 1900), result.counts.d, result.counts.g, runs, Minimum(builds), Median(builds),
      Minimum(processors), Minimum(plains), Median(plains), Minimum(plainUnsynced), Minimum(builds) / Minimum(plains),
      Median(ratios), Minimum(builds) / Minimum(plainUnsynced), peakBefore, peakAfter, peakAfter - peakBefore);
  fs::remove_all(root, ec);
  return 0;
}

int RunInChild(const std::string& employees) {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv = {self.data(), const_cast<char*>(employees.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  PinToCurrentProcessor();
  if (argc > 1) return RunOne(std::atoi(argv[1]), argc > 2 ? std::max(1, std::atoi(argv[2])) : 7);
  int failed = 0;
  for (const char* n : {"500", "5000", "20000"}) failed += RunInChild(n);
  return failed == 0 ? 0 : 1;
}
