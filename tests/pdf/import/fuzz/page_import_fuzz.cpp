// Fuzz target of the page import: any bytes as a source file must give its information and
// an imported page, or recorded errors, never a crash, a hang or unbounded memory. The
// output is written into a folder of the process's own.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "pdf/document/quire.h"
#include "support/temp_folder.h"

namespace {
// A folder in memory when the system has one (a run writes two small files), else in the
// temporary folder; removed at exit.
std::string Folder() {
  static const std::unique_ptr<test_support::TempFolder> folder = []() -> std::unique_ptr<test_support::TempFolder> {
    try {
      return std::make_unique<test_support::TempFolder>("page_import_fuzz", "/dev/shm");
    } catch (const std::exception&) {
      return std::make_unique<test_support::TempFolder>("page_import_fuzz");
    }
  }();
  return folder->path().string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = Folder() + "/source.pdf", output = Folder() + "/output.pdf";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  pdf::Quire q;
  std::string title, subject, author;
  bool encrypted = false, pdfa = false;
  const std::int32_t pages = q.GetInfo(source, &title, &subject, &author, &encrypted, &pdfa);
  float w = 0, h = 0;
  std::int16_t rotate = 0;
  q.GetInfoPage(source, 1, &w, &h, &rotate);
  if (q.BeginDoc(output).empty()) return 0;
  if (size > 0 && (data[size - 1] & 1) != 0) q.SetProtection(4096, "o", "u");  // copies encrypted
  q.BeginPage();
  q.ImportPage(source, 1, 0, 0);
  if (pages > 1) q.ImportPage(source, 2, 10, 10, 50);
  q.BeginPage();
  q.ImportPage(source, 1, 20, 20, 0, 100);
  q.EndPage();
  q.Abort();  // the unfinished document is removed: no sync to the disk on every run
  return 0;
}
