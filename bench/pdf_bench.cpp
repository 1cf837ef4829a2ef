// Writes the same document with the program's PDF writer and reports pages per second and the
// peak memory of each run. Every run is a child process of its own, so each peak is its own.
//   pdf_bench [pages] [folder]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_run.h"
#include "pdf/document/quire.h"

namespace {

std::string LineText(int page, int line) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Pagina %04d riga %02d: 0123456789 ABCDEFGHIJ abcdefghij 770", page, line);
  return buf;
}

bool WriteOwnDocument(const std::string& path, int pages) {
  pdf::Quire q;
  q.BeginDoc(path);
  q.SetFont("CourierNew", 10);
  for (int p = 1; p <= pages; ++p) {
    q.BeginPage();
    q.DrawRect(36, 36, 524, 770);
    for (int line = 0; line < 60; ++line) q.DrawText(50, 60 + 12.5f * line, LineText(p, line));
  }
  q.EndDoc();
  return q.ErrNumber() == 0;
}

using Writer = bool (*)(const std::string&, int);

void Measure(const char* name, Writer writer, const std::string& path, int pages) {
  const bench::ChildRun run = bench::RunInChild([&] { return writer(path, pages); });
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::printf("%-8s %6d pages  %8.0f pages/s  %7.3f s  peak %7ld KiB  file %10llu bytes%s\n", name, pages,
              pages / run.seconds, run.seconds, run.peakKiB, static_cast<unsigned long long>(size),
              run.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  for (int round = 0; round < 3; ++round) {
    Measure("own", WriteOwnDocument, folder + "/pdf_bench_own.pdf", pages);
  }
  // The same document ten times longer: the peak of the own writer should barely move.
  Measure("own", WriteOwnDocument, folder + "/pdf_bench_own_long.pdf", pages * 10);
  return 0;
}
