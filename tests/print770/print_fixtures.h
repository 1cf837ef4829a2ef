#pragma once
// Fixtures of the print tests: a data tree with one certification set (code 7) whose records
// are built byte by byte at the positions of the record layouts, and stand-in page templates
// made by Ghostscript from PostScript pages (a marker word and a centimetre grid with
// numbered ticks), some turned by qpdf into variants (object streams, linearized,
// uncompressed, a second page that differs).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf/pdf_test_files.h"
#include "recordfiles/temp_home.h"
#include "support/temp_folder.h"

namespace print770::fixtures {

namespace fs = std::filesystem;

inline constexpr double kCm = 28.346457;

inline std::string Sh(const fs::path& p) { return "'" + p.string() + "'"; }

// PostScript of one A4 page: grey centimetre grid, tick numbers along the top and left edges
// (counted from the top-left corner, as the prints place their values), and the marker word.
inline std::string TemplatePostScript(const std::vector<std::string>& markers) {
  std::string ps = "%!PS-Adobe-3.0\n<< /PageSize [596 842] >> setpagedevice\n/cm {28.346457 mul} def\n";
  for (const std::string& marker : markers) {
    ps +=
        "0.75 setgray 0.4 setlinewidth\n"
        "0 1 21 { cm 0 moveto 0 842 rlineto stroke } for\n"
        "0 1 29 { cm 842 exch sub 0 exch moveto 596 0 rlineto stroke } for\n"
        "0.3 setgray /Helvetica findfont 5 scalefont setfont\n"
        "1 1 20 { dup cm 1 add 836 moveto 3 string cvs show } for\n"
        "1 1 29 { dup cm 842 exch sub 1 add 1 exch moveto 3 string cvs show } for\n"
        "/Helvetica-Bold findfont 36 scalefont setfont 0.55 setgray\n"
        "200 400 moveto (" + marker + ") show\nshowpage\n";
  }
  return ps;
}

// The stand-ins, made once per test program.
class Templates {
 public:
  static const Templates& Get() {
    static Templates t;
    return t;
  }
  const fs::path& folder() const { return folder_; }
  fs::path operator[](const std::string& name) const { return folder_ / name; }
  // Copies every template into the year folder of the tree at `root`.
  void InstallInto(const fs::path& yearFolder) const {
    fs::create_directories(yearFolder);
    for (const char* n : {"fr01.pdf", "fr02.pdf", "fr03.pdf", "ST01.pdf", "ST02.pdf", "sv01.pdf", "sx02.pdf", "impegno.pdf"}) {
      fs::copy_file(folder_ / n, yearFolder / n, fs::copy_options::overwrite_existing);
    }
  }

 private:
  ~Templates() = default;
  Templates() {
    const std::map<std::string, std::string> variants = {
        {"fr01", ""},
        {"fr02", "--object-streams=generate"},
        {"fr03", "--linearize"},
        {"ST01", "--stream-data=uncompress --object-streams=disable"},
        {"ST02", ""},
        {"sv01", "--object-streams=generate --linearize"},
        {"sx02", "--object-streams=generate"},
        {"impegno", ""},
    };
    for (const auto& [name, qpdfArgs] : variants) {
      std::vector<std::string> markers = {"TPL-" + name};
      if (name == "ST02") markers.push_back("WRONG-PAGE");  // only page 1 may be imported
      const fs::path ps = folder_ / (name + ".ps");
      pdf::test_files::WriteAll(ps, TemplatePostScript(markers));
      const fs::path raw = folder_ / (name + ".raw.pdf");
      EXPECT_EQ(pdf::test_files::RunTool("ps2pdf " + Sh(ps) + " " + Sh(raw)), 0) << name;
      const fs::path out = folder_ / (name + ".pdf");
      if (qpdfArgs.empty()) {
        fs::copy_file(raw, out, fs::copy_options::overwrite_existing);
      } else {
        EXPECT_EQ(pdf::test_files::RunTool("qpdf " + qpdfArgs + " " + Sh(raw) + " " + Sh(out)), 0) << name;
      }
    }
    EXPECT_EQ(pdf::test_files::RunTool("qpdf --encrypt '' owner 256 -- " + Sh(folder_ / "sx02.pdf") + " " +
                               Sh(folder_ / "encrypted.pdf")), 0);
  }
  test_support::TempFolder made_{"print770-templates"};
  const fs::path& folder_ = made_.path();
};

// --- records, built from the layouts' positions

inline void Put(std::string& record, int position, const std::string& text) {
  if (record.size() < static_cast<std::size_t>(position - 1) + text.size()) record.resize(position - 1 + text.size(), ' ');
  record.replace(static_cast<std::size_t>(position - 1), text.size(), text);
}

inline std::string Blank(std::size_t n) { return std::string(n, ' '); }

// Record 1: live, agent's fiscal code (4, 16), names (21, 24 / 45, 24), kind of firm (3).
inline std::string FrontRecord(const std::string& taxCode = "RSSMRA70C15H501Z", const std::string& surname = "ROSSI",
                               const std::string& name = "MARIO", char kind = 'D') {
  std::string r = "$" + Blank(1199);
  Put(r, 3, std::string(1, kind));
  Put(r, 4, taxCode);
  Put(r, 21, surname);
  Put(r, 45, name);
  return r;
}

// Record 2: the archive table ("$", type, then three 4-character numbers).
inline std::string ArchiveTable(int maxPayments) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%-4d", maxPayments);
  return "$3" + std::string("10  ") + "0   " + buf;
}

// A withholding-payment record: live, section code at 93, fields at their positions, the
// print mark at 127 and some bytes of the sibling program in 128-300.
struct Payment {
  char section = '1';
  std::string f1 = "A1", f2 = "1001", amount3 = "1234.5", f10 = "X", f13 = "0123456789", f14 = "2018";
  std::string date = "15032018";
  char mark = ' ';
  bool live = true;
};
inline std::string PaymentRecord(const Payment& p, int serial) {
  std::string r(300, ' ');
  r[0] = p.live ? '$' : '*';
  Put(r, 2, p.f1);
  Put(r, 4, p.f2);
  Put(r, 8, p.amount3);
  Put(r, 20, "12,50");      // field 4, not printed, kept as stored
  Put(r, 56, "7.77");       // 7
  Put(r, 68, "000001234.50");  // 8
  Put(r, 80, "-3.5");       // 9
  Put(r, 92, p.f10);
  r[92] = p.section;  // position 93
  Put(r, 96, p.f13);
  Put(r, 106, p.f14);
  Put(r, 111, p.date);
  r[126] = p.mark;
  char tail[32];
  std::snprintf(tail, sizeof tail, "SIBLING-DATA-%05d", serial);
  Put(r, 128, tail);
  r[299] = '\x01';
  return r;
}

inline std::string Md5(const fs::path& p) {
  std::string out;
  pdf::test_files::RunTool("md5sum " + Sh(p), &out);
  return out.substr(0, 32);
}

// The data tree: drive file, hand-over file naming set 7, the set's front-page file.
class SetTree {
 public:
  explicit SetTree(TempHome& home) : home_(home) {
    home.Write("drive_c/disco.ute", "C:        ");
    home.Write("drive_c/tevo/dcu.dat", "$7");
  }
  fs::path Year() const { return home_ / "drive_c/tevo/brask/2018"; }
  fs::path Data(const std::string& name) const { return Year() / "DATI" / name; }
  void WriteFrontFile(const std::string& r1, const std::string& r2, const std::string& r3 = "",
                      const std::string& r4 = "") const {
    std::string file = r1;
    file.resize(1200, ' ');
    std::string t = r2;
    t.resize(1200, ' ');
    file += t;
    if (!r3.empty() || !r4.empty()) {
      std::string s = r3;
      s.resize(1200, ' ');
      file += s;
    }
    if (!r4.empty()) {
      std::string s = r4;
      s.resize(1200, ' ');
      file += s;
    }
    home_.Write("drive_c/tevo/brask/2018/DATI/FCU7.018", file);
  }
  void WritePayments(const std::vector<Payment>& payments) const {
    std::string file;
    int serial = 1;
    for (const Payment& p : payments) file += PaymentRecord(p, serial++);
    home_.Write("drive_c/tevo/brask/2018/DATI/RCU7.018", file);
  }
  void InstallTemplates() const { Templates::Get().InstallInto(Year()); }

 private:
  TempHome& home_;
};

// Words of a page as pdftotext -bbox gives them: text, left, top, right, bottom in points.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
inline std::vector<std::vector<Word>> PageWords(const fs::path& pdf) {
  std::string out;
  pdf::test_files::RunTool("pdftotext -bbox " + Sh(pdf) + " -", &out);
  std::vector<std::vector<Word>> pages;
  std::size_t at = 0;
  while ((at = out.find('<', at)) != std::string::npos) {
    const std::size_t end = out.find('>', at);
    const std::string tag = out.substr(at + 1, end - at - 1);
    if (tag.rfind("page ", 0) == 0) pages.emplace_back();
    if (tag.rfind("word ", 0) == 0 && !pages.empty()) {
      Word w{};
      std::sscanf(tag.c_str(), "word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin, &w.xMax, &w.yMax);
      const std::size_t close = out.find("</word>", end);
      w.text = out.substr(end + 1, close - end - 1);
      pages.back().push_back(w);
    }
    at = end;
  }
  return pages;
}

}  // namespace print770::fixtures
