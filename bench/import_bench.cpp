// Page import: a print run that places one template page on every page (as the 770 print
// does) beside the same run without the template. Reports time and peak memory of each run;
// every run is a child process of its own, so each peak is its own.
//   import_bench [pages] [folder]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_run.h"
#include "pdf/document/quire.h"

namespace {

std::string templatePath;

// The template: one A4 form with boxes, rules and 80 lines of captions, as a blank form has.
bool WriteTemplate(const std::string& path) {
  pdf::Quire q;
  q.BeginDoc(path);
  q.SetFont("Helvetica", 8);
  q.BeginPage();
  for (int row = 0; row < 80; ++row) {
    q.DrawRect(30, 30 + 9.5f * row, 535, 9.5f);
    q.DrawText(34, 37 + 9.5f * row, "Quadro " + std::to_string(row) + " - riga del modello con la sua didascalia");
  }
  q.EndDoc();
  return q.ErrNumber() == 0;
}

bool WriteRun(const std::string& path, int pages, bool withTemplate) {
  pdf::Quire q;
  q.BeginDoc(path);
  q.SetFont("CourierNew", 10);
  for (int p = 1; p <= pages; ++p) {
    q.BeginPage();
    if (withTemplate) q.ImportPage(templatePath, 1, 0, 0);
    for (int line = 0; line < 40; ++line)
      q.DrawText(300, 37 + 19 * line, "Valore " + std::to_string(p * 100 + line));
  }
  q.EndDoc();
  return q.ErrNumber() == 0;
}

void Measure(const char* name, const std::string& path, int pages, bool withTemplate) {
  const bench::ChildRun run = bench::RunInChild([&] { return WriteRun(path, pages, withTemplate); });
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::printf("%-9s %6d pages  %7.3f s  peak %7ld KiB  file %10llu bytes%s\n", name, pages, run.seconds,
              run.peakKiB, static_cast<unsigned long long>(size), run.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  templatePath = folder + "/import_bench_template.pdf";
  if (!WriteTemplate(templatePath)) {
    std::printf("template not written\n");
    return 1;
  }
  for (int round = 0; round < 3; ++round) {
    Measure("plain", folder + "/import_bench_plain.pdf", pages, false);
    Measure("template", folder + "/import_bench_template_run.pdf", pages, true);
  }
  // Ten times the pages: the peak of the import run should barely move.
  Measure("plain", folder + "/import_bench_plain_long.pdf", pages * 10, false);
  Measure("template", folder + "/import_bench_template_long.pdf", pages * 10, true);
  return 0;
}
