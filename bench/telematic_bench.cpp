// Builds the CU telematic file for a certification set of full employee records made by
// the program itself, and compares the build with a plain read of the same employee file
// and a plain write of the same number of output bytes.
//
//   telematic_bench            runs 500 and 5000 employees, each in a process of its own
//   telematic_bench N          one run of N employees (prints time and peak memory)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "telematic/build.h"

using namespace recordfiles;

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A full employee record: every field holds text of its whole width.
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
  r.replace(1, 16, "RSSMRA80A01H501U");
  r.replace(66, 8, "01011980");
  return r;
}

int RunOne(int employees) {
  char pattern[] = "/tmp/movara-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  ::setenv("MOVARA_HOME", pattern, 1);
  const fs::path dati = root / "drive_c/tevo/brask/2018/DATI";
  fs::create_directories(dati);

  FrontPageFields front;
  for (auto& s : front) s.clear();
  front[1] = "0";
  front[2] = "S";
  front[3] = "01234567890";
  front[5] = "ALFA COSTRUZIONI";
  front[10] = "01";
  front[14] = std::to_string(employees);
  front[16] = "X";
  front[19] = "10";
  front[20] = "VRDGPP60C10F205X";
  front[21] = "1";
  front[22] = "15022019";
  std::string table = "$1" + std::to_string(employees);
  table.resize(1200, ' ');
  {
    std::ofstream out(dati / "FCU7.018", std::ios::binary);
    out << JoinFrontPageFields(front) << table;
    std::ofstream emp(dati / "DCU7.018", std::ios::binary);
    for (int k = 1; k <= employees; ++k) emp << FullEmployee(k);
  }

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
  in.producerTaxCode = "PRDCOD00A00A000A";

  auto start = Clock::now();
  telematic::BuildResult result = telematic::BuildTelematicFile(in);
  const double build = Seconds(start);
  const long peak = PeakKilobytes();
  const auto outBytes = fs::file_size(dati / "TCU7.019");

  // Plain I/O of the same sizes: the employee file read record by record, and as many
  // bytes written in 1,900-byte pieces.
  start = Clock::now();
  {
    std::ifstream in2(dati / "DCU7.018", std::ios::binary);
    std::string record(employee::kEmployeeRecordLength, '\0');
    long sum = 0;
    while (in2.read(record.data(), static_cast<std::streamsize>(record.size()))) sum += record[0];
    if (sum == 42) std::puts("");
  }
  const double plainRead = Seconds(start);
  start = Clock::now();
  {
    std::ofstream out(dati / "plain.out", std::ios::binary);
    const std::string record(1900, 'x');
    for (std::uintmax_t done = 0; done < outBytes; done += record.size()) out.write(record.data(), 1900);
  }
  const double plainWrite = Seconds(start);

  std::printf("employees %d: %s, %ju bytes, %ld records; build %.4f s, plain read %.4f s, "
              "plain write %.4f s, ratio %.2f; peak %ld kB\n",
              employees, result.done ? "done" : "FAILED", outBytes, static_cast<long>(outBytes / 1900), build,
              plainRead, plainWrite, build / (plainRead + plainWrite), peak);
  std::error_code ec;
  fs::remove_all(root, ec);
  return result.done ? 0 : 1;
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
  if (argc > 1) return RunOne(std::atoi(argv[1]));
  int failed = RunInChild("500");
  failed += RunInChild("5000");
  return failed == 0 ? 0 : 1;
}
