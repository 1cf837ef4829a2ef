// The source-file reader alone: each PDF given (by default the reader's seed files) read from
// memory many times over: cross-references, every object with its stream decoded, the page
// tree and the boxes its pages inherit. Reports MB/s and objects per second per file.
//   reader_bench [rounds] [file.pdf ...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/reader/page_tree.h"
#include "pdf/reader/source_reader.h"

namespace fs = std::filesystem;
using namespace pdf::reader;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One whole read of a file's bytes; returns the number of objects read.
long ReadOnce(const std::string& bytes) {
  MemorySource source(bytes);
  std::vector<SourceXrefEntry> xref(1);
  std::unordered_map<std::int32_t, ObjectStreamCache> streams;
  SourceReader reader(source, xref, streams);
  std::int32_t root = 0, info = 0;
  bool encrypted = false;
  std::int64_t start = reader.FindStartXref();
  reader.ReadXref(start < 0 ? 0 : start, root, info, encrypted);
  long objects = 0;
  for (std::size_t n = 1; n < xref.size(); ++n) {
    if (xref[n].kind == 0) continue;
    SourceObject o;
    if (!reader.ReadObject(static_cast<std::int32_t>(n), o, true)) continue;
    ++objects;
    if (o.isStream) {
      std::string out, why;
      DecodeStreamData(o.data, o.filter, o.decodeParms, out, why);
    }
  }
  SourceCursor catalog = reader.NewCursor(root != 0 ? reader.ObjectText(root) : std::string());
  if (catalog.FindKey("Pages"))
    for (const std::int32_t page : PageObjects(reader, catalog.ReadRef(), 1 << 20))
      InheritedValue(reader, reader.ObjectText(page), "MediaBox");
  return objects;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) {
    for (const auto& e : fs::directory_iterator(MOVARA_SOURCE_DIR "/tests/pdf/reader/fuzz/corpus"))
      if (e.path().extension() == ".pdf") files.push_back(e.path());
    std::sort(files.begin(), files.end());
  }
  std::printf("%-24s %10s %8s %10s %12s\n", "file", "bytes", "objects", "MB/s", "objects/s");
  for (const fs::path& f : files) {
    const std::string bytes = ReadAll(f);
    long objects = 0;
    const auto t = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) objects += ReadOnce(bytes);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    std::printf("%-24s %10zu %8ld %10.1f %12.0f\n", f.filename().string().c_str(), bytes.size(),
                objects / rounds, bytes.size() * static_cast<double>(rounds) / s / 1e6, objects / s);
  }
  return 0;
}
