#pragma once
// Source PDF files for the reader tests: pages made by Ghostscript from small PostScript, the
// structural variants qpdf makes of them, and hand-written byte files for the cases no
// producer writes on request. Also the oracles' answers (qpdf --show-xref, pdfinfo).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_test_files.h"

namespace pdf::reader_test {
namespace fs = std::filesystem;
using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunTool;
using test_files::WriteAll;

// A PDF written byte by byte: objects in order, then one cross-reference section per call
// of Section (the first one complete, later ones incremental updates with /Prev).
class HandPdf {
 public:
  explicit HandPdf(std::string header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : bytes_(std::move(header)) {}

  // Adds "n g obj body endobj" and lists it in the next section.
  std::int64_t Add(int number, const std::string& body, int generation = 0) {
    const auto at = static_cast<std::int64_t>(bytes_.size());
    bytes_ += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
    entries_[number] = {at, generation, true};
    return at;
  }
  // Lists the object as free in the next section.
  void Free(int number, int nextGeneration = 1) { entries_[number] = {0, nextGeneration, false}; }
  void Raw(const std::string& bytes) { bytes_ += bytes; }
  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

  // Writes a classic section for the objects added since the last one, its trailer (with
  // the extra entries given) and startxref; returns the section's offset.
  std::int64_t Section(const std::string& trailerExtras, bool withZero = true) {
    const auto at = static_cast<std::int64_t>(bytes_.size());
    if (withZero) entries_[0] = {0, 65535, false};
    bytes_ += "xref\n";
    // Runs of consecutive numbers become subsections.
    for (auto it = entries_.begin(); it != entries_.end();) {
      auto end = it;
      int count = 0;
      while (end != entries_.end() && end->first == it->first + count) ++end, ++count;
      bytes_ += std::to_string(it->first) + " " + std::to_string(count) + "\n";
      for (; it != end; ++it) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld %05d %c \n", static_cast<long long>(it->second.offset),
                      it->second.generation, it->second.inUse ? 'n' : 'f');
        bytes_ += line;
      }
    }
    const int size = std::max(maxNumber_, entries_.empty() ? 0 : entries_.rbegin()->first) + 1;
    maxNumber_ = size - 1;
    bytes_ += "trailer\n<< /Size " + std::to_string(size) + " " + trailerExtras;
    if (lastSection_ >= 0) bytes_ += " /Prev " + std::to_string(lastSection_);
    bytes_ += " >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    entries_.clear();
    lastSection_ = at;
    return at;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  struct Entry {
    std::int64_t offset;
    int generation;
    bool inUse;
  };
  std::string bytes_;
  std::map<int, Entry> entries_;
  std::int64_t lastSection_ = -1;
  int maxNumber_ = 0;
};

// A stream object's body: the dictionary entries given, its /Length, the data.
inline std::string StreamBody(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// zlib's compression of the bytes (python3's zlib module: an oracle, not our encoder).
inline std::string ZlibCompress(const fs::path& dir, const std::string& data) {
  const fs::path in = dir / "zin.bin", out = dir / "zout.bin";
  WriteAll(in, data);
  std::string log;
  RunTool("python3 -c 'import sys,zlib;open(sys.argv[2],\"wb\").write(zlib.compress(open(sys.argv[1],\"rb\").read()))' " +
              Quoted(in) + " " + Quoted(out),
          &log);
  return ReadAll(out);
}

inline const char* kTemplateContent =
    "q 0 0 1 rg 100 400 200 150 re f Q\n"
    "BT /F1 24 Tf 72 760 Td (Quadro 770 modello) Tj ET\n"
    "2 w 72 700 m 520 700 l S";

inline const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// The start of a one-page file: catalog 1, and pages 2 whose one page is object 3.
inline HandPdf CatalogAndPages(const std::string& mediaBox = "[0 0 595 842]") {
  HandPdf p;
  p.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  p.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox " + mediaBox + " >>");
  return p;
}

// A one-page file: catalog 1, pages 2, page 3 (with the extra page entries), content 4,
// font 5, info 6.
inline HandPdf OnePage(const std::string& pageExtras, const std::string& content = kTemplateContent,
                       const std::string& mediaBox = "[0 0 595 842]") {
  HandPdf p = CatalogAndPages(mediaBox);
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R " + pageExtras + " >>");
  p.Add(4, StreamBody("", content));
  p.Add(5, kHelvetica);
  p.Add(6, "<< /Title (Modello) /Author (Sostituto) >>");
  return p;
}

struct Fixture {
  std::string name;
  fs::path path;
  bool encrypted = false;
  bool renders = true;  // page 1 imported at its own size renders as the file's own page 1
  std::string text;     // a text that page 1 shows
};

// Builds every fixture file into dir (once per test program: they are read only).
std::vector<Fixture> BuildFixtures(const fs::path& dir);

// qpdf --show-xref as a table: number -> "u offset" or "c stream index".
inline std::map<int, std::string> QpdfXref(const fs::path& file) {
  std::string out;
  // The encrypted fixtures open with an empty user password or with "u".
  if (RunTool("qpdf --show-xref " + Quoted(file), &out) != 0) RunTool("qpdf --password=u --show-xref " + Quoted(file), &out);
  std::map<int, std::string> table;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    int n = 0, g = 0;
    long long a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%d/%d: uncompressed; offset = %lld", &n, &g, &a) == 3) {
      table[n] = "u " + std::to_string(a);
    } else if (std::sscanf(line.c_str(), "%d/%d: compressed; stream = %lld, index = %lld", &n, &g, &a, &b) == 4) {
      table[n] = "c " + std::to_string(a) + " " + std::to_string(b);
    }
  }
  return table;
}

}  // namespace pdf::reader_test
