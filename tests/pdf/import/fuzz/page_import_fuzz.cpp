// Fuzz target of the page import: any bytes as a source file must give its information and
// an imported page, or recorded errors, never a crash, a hang or unbounded memory. The
// output is written into a folder of the process's own.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <string>

#include "pdf/document/quire.h"

namespace {
// A folder in memory when the system has one (a run writes two small files), removed at exit.
// Its name is kept in static storage that no destructor frees before the exit handler runs.
char folder[64] = "";

void RemoveFolder() {
  std::remove((std::string(folder) + "/source.pdf").c_str());
  std::remove((std::string(folder) + "/output.pdf").c_str());
  rmdir(folder);
}

std::string Folder() {
  if (folder[0] == '\0') {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(folder, sizeof folder, "%s/page_import_fuzz_XXXXXX", base);
      if (mkdtemp(folder) != nullptr) break;
      folder[0] = '\0';
    }
    if (folder[0] == '\0') std::snprintf(folder, sizeof folder, "/tmp");
    else std::atexit(RemoveFolder);
  }
  return folder;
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
