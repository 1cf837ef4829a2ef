// The 770 print of a set with many withholding payments (the three sections in turn, with the
// front page and quadro SX), over stand-in templates beside the same run over blank pages.
// Reports time and peak memory of each run; every run is a child process of its own, so each
// peak is its own.
//   print770_bench [records] [folder]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_run.h"
#include "pdf/document/quire.h"
#include "platform/msgbox/msgbox.h"
#include "print770/print_run.h"

namespace fs = std::filesystem;

namespace {

const char* const kTemplates[] = {"fr01.pdf", "fr02.pdf", "fr03.pdf", "ST01.pdf", "ST02.pdf", "sv01.pdf", "sx02.pdf"};

// A stand-in template: a centimetre grid with numbered ticks and rows of captions, as a
// form page has; or a blank page.
bool WriteTemplate(const fs::path& path, bool blank) {
  pdf::Quire q;
  q.BeginDoc(path.string());
  q.SetScale(3, 1);
  q.SetFont("Helvetica", 6);
  q.BeginPage();
  if (!blank) {
    for (int x = 0; x <= 21; ++x) q.DrawLine(static_cast<float>(x), 0, static_cast<float>(x), 29.7f);
    for (int y = 0; y <= 29; ++y) q.DrawLine(0, static_cast<float>(y), 21, static_cast<float>(y));
    for (int i = 1; i <= 29; ++i) q.DrawText(0.05f, static_cast<float>(i) - 0.05f, std::to_string(i));
    for (int row = 0; row < 60; ++row) {
      q.DrawText(1.2f, 0.45f * static_cast<float>(row) + 1.5f, "Quadro riga " + std::to_string(row) + " - didascalia del modello");
    }
  }
  q.EndDoc();
  return q.ErrNumber() == 0;
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Record(std::size_t length, const std::string& start) {
  std::string r = start;
  r.resize(length, ' ');
  return r;
}

void WriteSet(const fs::path& root, int records) {
  Write(root / "drive_c/disco.ute", "C:        ");
  Write(root / "drive_c/tevo/dcu.dat", "$7");
  char table[32];
  std::snprintf(table, sizeof table, "$3%-4d%-4d%-4d", 10, 0, records);
  std::string front = Record(1200, "$  RSSMRA70C15H501ZROSSI") + Record(1200, table) + Record(1200, "$") +
                      Record(1200, "$1234.5      99.99");
  Write(root / "drive_c/tevo/brask/2018/DATI/FCU7.018", front);
  std::string payments;
  for (int i = 0; i < records; ++i) {
    std::string r = Record(300, "$A11001" + std::to_string(1000 + i) + ".5");
    r[92] = static_cast<char>('1' + i % 3);
    r.replace(95, 9, "R" + std::to_string(100000000 + i).substr(1));
    r.replace(110, 8, "15032018");
    payments += r;
  }
  Write(root / "drive_c/tevo/brask/2018/DATI/RCU7.018", payments);
}

bool RunPrint() {
  platform::ScopedScriptedMessageBoxes boxes;
  print770::PrepareContext(false);
  std::string message;
  const auto set = print770::LoadPrintSet(7, &message);
  if (!set) return false;
  const print770::PrintOutcome o = print770::Print770(*set, print770::PrintChoice{});
  if (!o.done) std::fprintf(stderr, "%s\n", o.message.c_str());
  return o.done;
}

void Measure(const char* name, const fs::path& root, int records, bool blank) {
  WriteSet(root, records);
  for (const char* t : kTemplates) WriteTemplate(root / "drive_c/tevo/brask/2018" / t, blank);
  const bench::ChildRun run = bench::RunInChild(RunPrint);
  std::error_code ec;
  const auto size = fs::file_size(root / "drive_c/tevo/brask/2018/770out.pdf", ec);
  std::printf("%-9s %6d records  %7.3f s  peak %7ld KiB  file %10llu bytes%s\n", name, records, run.seconds,
              run.peakKiB, static_cast<unsigned long long>(size), run.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000;
  const fs::path root = fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) / "print770_bench";
  ::setenv("MOVARA_HOME", root.c_str(), 1);
  for (int round = 0; round < 3; ++round) {
    Measure("blank", root, records, true);
    Measure("template", root, records, false);
  }
  // Nine times the records (the archive table's four digits allow 9,999): the peak should
  // barely move.
  Measure("blank", root, records * 9, true);
  Measure("template", root, records * 9, false);
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
