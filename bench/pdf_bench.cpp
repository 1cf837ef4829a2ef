// Writes the same document with the program's PDF writer and reports pages per second and the
// peak memory of each run. Every run is a child process of its own, so each peak is its own.
//   pdf_bench [pages] [folder]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(writer(path, pages) ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::printf("%-8s %6d pages  %8.0f pages/s  %7.3f s  peak %7ld KiB  file %10llu bytes%s\n", name, pages,
              pages / seconds, seconds, usage.ru_maxrss, static_cast<unsigned long long>(size),
              status == 0 ? "" : "  FAILED");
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
