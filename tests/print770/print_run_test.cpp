// The print runs over stand-in templates, checked with independent tools: qpdf --check, page
// counts, pdftotext -bbox positions, form objects, renderings, and the record files' bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <unistd.h>

#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "print770/print_run.h"
#include "print_fixtures.h"
#include "recordfiles/basew1.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/outside_folder.h"
#include "recordfiles/permissions_hold.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/short_lock_wait.h"
#include "support/child_process.h"
#include "support/held_lock.h"
#include "support/save_under_way.h"

namespace print770 {
namespace {

using namespace fixtures;
namespace tf = pdf::test_files;

std::string Pad20(const std::string& s) { return s + std::string(20 - s.size(), ' '); }

class PrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    recordfiles::CloseAllChannels();
    tree.InstallTemplates();
    PrepareContext(false);
  }
  void TearDown() override { recordfiles::CloseAllChannels(); }

  PrintSet Load() {
    std::string message;
    std::optional<PrintSet> set = LoadPrintSet(7, &message);
    EXPECT_TRUE(set) << message;
    return set.value_or(PrintSet{});
  }

  TempHome home;
  SetTree tree{home};
  platform::ScopedScriptedMessageBoxes boxes;
};

// Page markers of the output, in order: "TPL-<template>" found on each page.
std::vector<std::string> PageTemplates(const std::vector<std::vector<Word>>& pages) {
  std::vector<std::string> names;
  for (const auto& page : pages) {
    std::string name = "-";
    for (const Word& w : page) {
      if (w.text.rfind("TPL-", 0) == 0) name = w.text.substr(4);
      if (w.text == "WRONG-PAGE") name = "page 2 of a template";
    }
    names.push_back(name);
  }
  return names;
}

// A value at (x, y) in centimetres, its left end at x and its baseline at y, at `size`
// points: pdftotext's box of a CourierNew Bold word is 0.786 × size high with the baseline
// 0.157 × size above its bottom.
struct Expect {
  int page;  // 1-based
  double x, y, size;
  std::string text;
};
void ExpectWords(const std::vector<std::vector<Word>>& pages, const std::vector<Expect>& expected) {
  for (const Expect& e : expected) {
    ASSERT_LE(static_cast<std::size_t>(e.page), pages.size()) << e.text;
    bool found = false;
    for (const Word& w : pages[static_cast<std::size_t>(e.page - 1)]) {
      if (w.text != e.text || std::fabs(w.xMin - e.x * kCm) > 0.05) continue;
      const double size = (w.yMax - w.yMin) / 0.786;
      const double baseline = w.yMax - 0.157 * size;
      if (std::fabs(baseline - e.y * kCm) < 0.06 && std::fabs(size - e.size) < 0.02) found = true;
    }
    EXPECT_TRUE(found) << "page " << e.page << ": '" << e.text << "' at " << e.x << ", " << e.y << " size " << e.size;
  }
}

int FormObjects(const fs::path& pdf, const fs::path& work) {
  const fs::path qdf = work / "check.qdf.pdf";
  tf::RunTool("qpdf --qdf --object-streams=disable " + Sh(pdf) + " " + Sh(qdf));
  const std::string text = tf::ReadAll(qdf);
  int count = 0;
  for (std::size_t at = 0; (at = text.find("/Subtype /Form", at)) != std::string::npos; ++at) ++count;
  return count;
}

std::vector<Payment> Payments(int count, char section) {
  std::vector<Payment> ps(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ps[static_cast<std::size_t>(i)].section = section;
    char f13[16];
    std::snprintf(f13, sizeof f13, "R%08d", i + 1);
    ps[static_cast<std::size_t>(i)].f13 = f13;
  }
  return ps;
}

// Pages of each section for 0, 12, 13 and 25 records of one section: twelve rows a page,
// at least one page; the templates each one form object however many pages use them.
TEST_F(PrintRun, PagesPerSectionAndOneFormObjectPerTemplate) {
  for (int count : {0, 12, 13, 25}) {
    for (char section : {'1', '2', '3'}) {
      SCOPED_TRACE(std::to_string(count) + " records of section " + section);
      tree.WriteFrontFile(FrontRecord(), ArchiveTable(count));
      tree.WritePayments(Payments(count, section));
      const PrintOutcome o = Print770(Load(), PrintChoice{});
      ASSERT_TRUE(o.done) << o.message;
      std::string out;
      EXPECT_EQ(tf::QpdfCheck(o.document, &out), 0) << out;
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
      const int sectionPages = std::max(1, (count + 11) / 12);
      std::vector<std::string> want = {"fr01", "fr02", "fr03"};
      for (char s : {'1', '2', '3'}) {
        const char* name = s == '1' ? "ST01" : s == '2' ? "ST02" : "sv01";
        for (int p = 0; p < (s == section ? sectionPages : 1); ++p) want.push_back(name);
      }
      want.push_back("sx02");
      const auto pages = PageWords(o.document);
      EXPECT_EQ(PageTemplates(pages), want);
      EXPECT_EQ(o.pages, static_cast<int>(want.size()));
      EXPECT_EQ(FormObjects(o.document, home.root()), 7);
      // Every record of the section is on a page, once.
      std::set<std::string> rows;
      for (const auto& page : pages) {
        for (const Word& w : page) {
          if (w.text.size() == 9 && w.text[0] == 'R') {
            EXPECT_TRUE(rows.insert(w.text).second) << w.text;
          }
        }
      }
      EXPECT_EQ(rows.size(), static_cast<std::size_t>(count));
    }
  }
}

TEST_F(PrintRun, ValuesAtTheirCentimetrePositions) {
  std::string r1 = FrontRecord("RSSMRA70C15H501Z", "ROSSI", "MARIO");
  Put(r1, 245, "ATECO1");   // field 27
  Put(r1, 207, "INTRMD80A01H501Q");  // field 20
  std::string r3 = "$" + Blank(1199);
  Put(r3, 2, "i");          // field 50: the "I" box
  Put(r3, 29, "15031970");  // 53
  Put(r3, 37, "f");         // 54: the "F" box
  Put(r3, 42, "00000000");  // 58: zero, no date
  Put(r3, 246, "1");        // 84
  Put(r3, 248, "31122019"); // 86
  Put(r3, 256, "01");       // 87
  Put(r3, 278, "CODICE90");  // 90
  Put(r3, 294, "91");       // 91
  std::string r4 = "$" + Blank(1199);
  Put(r4, 2, "1234.5");     // SX field 1
  Put(r4, 170, "77");       // field 15 (12 × 15 − 10 = 170), drawn twice
  Put(r4, 216, "1500.5");   // 23
  Put(r4, 228, "0.01");     // 24
  Put(r4, 211, "GATE2");    // 22
  // Codes in mixed order: 2, 1, 3, then 13 more of code 1 (14 code-1 records: two ST01 pages).
  std::vector<Payment> ps = Payments(16, '1');
  ps[0].section = '2';
  ps[2].section = '3';
  tree.WriteFrontFile(r1, ArchiveTable(16), r3, r4);
  tree.WritePayments(ps);
  const PrintOutcome o = Print770(Load(), PrintChoice{});
  ASSERT_TRUE(o.done) << o.message;
  // For looking at the pages by hand: PRINT770_KEEP=<file> keeps a copy of the document.
  if (const char* keep = std::getenv("PRINT770_KEEP")) fs::copy_file(o.document, keep, fs::copy_options::overwrite_existing);
  const auto pages = PageWords(o.document);
  ASSERT_EQ(PageTemplates(pages), (std::vector<std::string>{"fr01", "fr02", "fr03", "ST01", "ST01", "ST02", "sv01", "sx02"}));
  const double amountCell = 0.6 * 7.5 / kCm;  // one character of the SX values, in cm
  ExpectWords(pages, {
      {1, 1.1, 4.2, 10, "Originale"},
      {2, 3.8, 1.3, 10, "RSSMRA70C15H501Z"},
      {2, 7.9, 2.4, 10, "X"},   // field 50 "i"
      {2, 19.3, 2.4, 10, "X"},  // field 87
      {2, 4.1, 3.7, 10, "ROSSI"},
      {2, 14.2, 5.0, 10, "15"}, {2, 15.3, 5.0, 10, "03"}, {2, 16.4, 5.0, 10, "1970"},
      {2, 19.5, 5.0, 10, "X"},  // field 54 "f"
      {2, 12.5, 6.2, 10, "ATECO1"},
      {3, 13.8, 2.4, 10, "INTRMD80A01H501Q"},
      {3, 19.25, 3.3, 10, "1"},
      {3, 6.4, 5.0, 10, "31"}, {3, 7.1, 5.0, 10, "12"}, {3, 8.0, 5.0, 10, "2019"},
      // ST01, first page: header, rows 1 and 12 (records 2, 4, ...), in file order.
      {4, 9.0, 2.5, 12, "R"}, {4, 16.7, 4.1, 12, "1"}, {4, 10.8, 5.4, 10, "CODICE90"}, {4, 19.1, 5.4, 10, "91"},
      {4, 4.7, 6.7, 10, "A1"}, {4, 5.9, 6.7, 10, "1001"}, {4, 8.2, 6.7, 10, "1234.50"}, {4, 11.2, 6.7, 10, "7.77"},
      {4, 14.3, 6.7, 10, "1234.50"}, {4, 5.5, 7.9, 10, "-3.50"}, {4, 7.5, 7.9, 10, "X"}, {4, 8.6, 7.9, 10, "R00000002"},
      {4, 11.9, 7.9, 10, "2018"}, {4, 13.6, 7.9, 10, "15"}, {4, 14.4, 7.9, 10, "03"}, {4, 15.3, 7.9, 10, "2018"},
      {4, 8.6, 1.7 * 2 + 6.2, 10, "R00000004"},
      {4, 8.6, 1.7 * 12 + 6.2, 10, "R00000014"}, {4, 4.7, 1.7 * 12 + 5.4, 10, "A1"},
      // ST01 continuation: module 2, field 91 at 19.19, rows 1 and 2.
      {5, 16.7, 4.1, 12, "2"}, {5, 19.19, 5.4, 10, "91"}, {5, 8.6, 7.9, 10, "R00000015"},
      {5, 8.6, 1.7 * 2 + 6.2, 10, "R00000016"},
      // ST02: the agent's code unspaced, module 1, row 1 at 2.9 / 4.15, field 2 at 6.0.
      {6, 3.9, 1.2, 10, "RSSMRA70C15H501Z"}, {6, 11.9, 1.2, 10, "1"}, {6, 6.0, 2.9, 10, "1001"},
      {6, 8.6, 4.15, 10, "R00000001"}, {6, 15.1, 4.15, 10, "15"}, {6, 16.1, 4.15, 10, "03"}, {6, 16.8, 4.15, 10, "2018"},
      // SV.
      {7, 9.0, 2.5, 12, "R"}, {7, 16.7, 4.1, 12, "1"}, {7, 8.6, 7.9, 10, "R00000003"},
      // SX: header at 11, values at 7.5 right-aligned in 12 characters.
      {8, 9.6, 2.3, 11, "R"}, {8, 16.8, 3.9, 11, "1"},
      {8, 6.4 + 5 * amountCell, 5.9, 7.5, "1234.50"},
      {8, 14.4 + 7 * amountCell, 5.9, 7.5, "77.00"}, {8, 14.4 + 7 * amountCell, 8.3, 7.5, "77.00"},
      {8, 17.3, 25.8, 7.5, "GATE2"},
      {8, 12.4 + 5 * amountCell, 26.6, 7.5, "1500"},  // the whole integer part
      {8, 17.7 + 8 * amountCell, 26.6, 7.5, "0"},
  });
  // No value where the conditions say none: the "C" box, the zero date, the "M" boxes.
  for (const Word& w : pages[1]) {
    EXPECT_FALSE(w.text == "X" && std::fabs(w.xMin - 5.5 * kCm) < 0.1) << "C box";
    EXPECT_FALSE(std::fabs(w.xMin - 12.4 * kCm) < 0.1 && std::fabs(w.yMax - 10.5 * kCm) < 2) << w.text;
  }
  std::string fonts;
  tf::RunTool("pdffonts " + Sh(o.document), &fonts);
  EXPECT_NE(fonts.find("CourierNew,Bold"), std::string::npos);
  // Every page renders its template's grid under the values (dark pixels away from the text).
  std::string pgm;
  tf::RunTool("pdftoppm -f 6 -l 6 -r 20 -gray " + Sh(o.document) + " " + Sh(home.root() / "page"), nullptr);
  for (const auto& entry : fs::directory_iterator(home.root())) {
    if (entry.path().filename().string().rfind("page", 0) == 0) pgm = tf::ReadAll(entry.path());
  }
  ASSERT_GT(pgm.size(), 1000u);
  const std::size_t grey = static_cast<std::size_t>(std::count_if(pgm.begin() + 20, pgm.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 100 && u < 250;
  }));
  EXPECT_GT(grey, 200u);
}

// The withholding-payment file after a run differs from before only at position 127: "X" on
// the printed records, " " on the other live ones of the scan; not-live records and records
// beyond the scan bound keep every byte.
TEST_F(PrintRun, OnlyThePrintMarksChange) {
  std::vector<Payment> ps = Payments(8, '1');
  ps[1].mark = 'X';                      // printed again: no write
  ps[2].section = '4';                   // printed nowhere: mark cleared
  ps[2].mark = 'X';
  ps[3].live = false;                    // not live: untouched
  ps[3].mark = 'X';
  ps[4].section = '3';
  ps[5].section = ' ';
  ps[5].mark = 'x';
  ps[7].mark = ' ';                      // beyond the bound of 7: untouched
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(7));
  tree.WritePayments(ps);
  std::string dcu(6000, 'D');
  home.Write("drive_c/tevo/brask/2018/DATI/DCU7.018", dcu);
  home.Write("drive_c/tevo/brask/2018/DATI/ACU7.018", std::string(800, 'A'));
  const std::vector<fs::path> others = {tree.Data("FCU7.018"), tree.Data("DCU7.018"), tree.Data("ACU7.018"),
                                        home / "drive_c/tevo/dcu.dat", home / "drive_c/disco.ute"};
  std::vector<std::string> before;
  for (const fs::path& p : others) before.push_back(Md5(p));
  const std::string old = tf::ReadAll(tree.Data("RCU7.018"));

  const PrintOutcome o = Print770(Load(), PrintChoice{});
  ASSERT_TRUE(o.done) << o.message;
  const std::string now = tf::ReadAll(tree.Data("RCU7.018"));
  ASSERT_EQ(now.size(), old.size());
  std::vector<std::pair<int, char>> changes;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] != old[i]) changes.emplace_back(static_cast<int>(i), now[i]);
  }
  const std::vector<std::pair<int, char>> want = {{126, 'X'}, {726, ' '}, {1326, 'X'}, {1626, ' '}, {1926, 'X'}};
  EXPECT_EQ(changes, want);
  EXPECT_EQ(o.marksWritten, 5);
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(Md5(others[i]), before[i]) << others[i];
  // A second run changes nothing more.
  const PrintOutcome again = Print770(Load(), PrintChoice{});
  ASSERT_TRUE(again.done) << again.message;
  EXPECT_EQ(again.marksWritten, 0);
  EXPECT_EQ(tf::ReadAll(tree.Data("RCU7.018")), now);
  // Without the ST/SV pages the file is not opened for writing at all.
  PrintChoice noPayments;
  noPayments.quadriStSv = false;
  ASSERT_TRUE(Print770(Load(), noPayments).done);
  EXPECT_EQ(tf::ReadAll(tree.Data("RCU7.018")), now);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(tree.Year() / "DATI")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"ACU7.018", "DCU7.018", "FCU7.018", "RCU7.018"}));
}

// A run that fails leaves the withholding-payment file and an earlier print as they were,
// and no file takes the target's name.
TEST_F(PrintRun, AFailedRunWritesNothing) {
  std::vector<Payment> ps = Payments(3, '1');
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3));
  tree.WritePayments(ps);
  const std::string payments = Md5(tree.Data("RCU7.018"));
  const fs::path output = tree.Year() / "770out.pdf";
  auto yearFiles = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tree.Year())) names.insert(e.path().filename().string());
    return names;
  };
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
    const char* named;
  };
  const fs::path st02 = tree.Year() / "ST02.pdf";
  const fs::path sx02 = tree.Year() / "sx02.pdf";
  const Case cases[] = {
      {"missing template", [&] { fs::rename(st02, st02.string() + ".away"); },
       [&] { fs::rename(st02.string() + ".away", st02); }, "ST02.pdf"},
      {"encrypted template", [&] { fs::copy_file(Templates::Get()["encrypted.pdf"], sx02, fs::copy_options::overwrite_existing); },
       [&] { fs::copy_file(Templates::Get()["sx02.pdf"], sx02, fs::copy_options::overwrite_existing); }, "sx02.pdf"},
      {"output that cannot be written", [&] { fs::remove(output); fs::create_directory(output); },
       [&] { fs::remove(output); }, "770out.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tf::WriteAll(output, "OLD PRINT");
    c.spoil();
    const std::set<std::string> before = yearFiles();
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.message.find(c.named), std::string::npos) << o.message;
    EXPECT_EQ(Md5(tree.Data("RCU7.018")), payments);
    EXPECT_EQ(yearFiles(), before);
    if (fs::is_regular_file(output)) {
      EXPECT_EQ(tf::ReadAll(output), "OLD PRINT");
    }
    c.mend();
  }
  {
    // A read-only year folder: the new document cannot be created beside the old one.
    const PermissionsHold hold;  // root too meets the permission bits
    tf::WriteAll(output, "OLD PRINT");
    fs::permissions(tree.Year(), fs::perms::owner_write, fs::perm_options::remove);
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    fs::permissions(tree.Year(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.message.find("770out.pdf"), std::string::npos) << o.message;
    EXPECT_EQ(Md5(tree.Data("RCU7.018")), payments);
    EXPECT_EQ(tf::ReadAll(output), "OLD PRINT");
  }
  // A document cut by a full disk (a file-size limit, which holds for root too), as soon as
  // the first template's page goes in or later: the message names the document and the
  // failed write, never the template, which is sound.
  for (const rlim_t limit : {rlim_t(600), rlim_t(1000), rlim_t(4000), rlim_t(20000)}) {
    SCOPED_TRACE(limit);
    tf::WriteAll(output, "OLD PRINT");
    const std::set<std::string> before = yearFiles();
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    PrintOutcome o;
    {
      const FileSizeLimit limited(limit);
      o = Print770(Load(), PrintChoice{});
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.message.find("Errore del generatore PDF durante la pagina"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("Scrittura del file non riuscita"), std::string::npos) << o.message;
    EXPECT_EQ(o.message.find("Il modello di stampa"), std::string::npos) << o.message;
    EXPECT_EQ(Md5(tree.Data("RCU7.018")), payments);
    EXPECT_EQ(yearFiles(), before);
    EXPECT_EQ(tf::ReadAll(output), "OLD PRINT");
  }
  // A withholding-payment file that cannot be updated stops the run before the document.
  {
    const PermissionsHold hold;
    fs::remove(output);
    fs::permissions(tree.Data("RCU7.018"), fs::perms::owner_write, fs::perm_options::remove);
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    fs::permissions(tree.Data("RCU7.018"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.message.find("RCU7.018"), std::string::npos);
    EXPECT_FALSE(fs::exists(output));
  }
}

// Something else than a regular template at a template's name (a link, even to a good
// template outside, a FIFO, a folder) or one that may not be read: each print that needs
// it is refused with its own message, before anything is written, and never waits on the
// FIFO.
TEST_F(PrintRun, EachTemplateIsARegularReadableFileOrThePrintIsRefused) {
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3), "$" + Blank(1199), "$" + Blank(1199));
  tree.WritePayments(Payments(3, '1'));
  home.Write("drive_c/tevo/brask/2018/impt.pdf", "OLD SHEET");
  home.Write("drive_c/tevo/brask/2018/770out.pdf", "OLD PRINT");
  home.Write("drive_c/tevo/brask/2018/qsx7.pdf", "OLD SX");
  OutsideFolder outside;
  auto snapshot = [&] {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(home.root())) {
      const fs::path p = e.path();
      files.push_back(p.string() + (e.is_regular_file() && !e.is_symlink() ? " " + Md5(p) : ""));
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  // The prints, each with the templates it reads.
  struct Print {
    const char* label;
    std::vector<std::string> templates;
    std::function<PrintOutcome()> run;
  };
  const std::vector<Print> prints = {
      {"770", {"fr01.pdf", "fr02.pdf", "fr03.pdf", "ST01.pdf", "ST02.pdf", "sv01.pdf", "sx02.pdf"},
       [&] { return Print770(Load(), PrintChoice{}); }},
      {"commitment", {"impegno.pdf"},
       [&] {
         std::string message;
         return PrintCommitmentSheet(LoadCommitmentSheet(7, &message).value_or(CommitmentSheet{}));
       }},
      {"stand-alone SX", {"sx02.pdf"},
       [&] {
         std::string message;
         return PrintStandaloneSx(LoadStandaloneSxSet("$007", &message).value_or(StandaloneSxSet{}));
       }},
  };
  struct Plant {
    const char* label;
    std::function<void(const fs::path&)> plant;
    const char* says;
    bool permissions = false;
  };
  const Plant plants[] = {
      {"link to a good template outside",
       [&](const fs::path& at) {
         fs::copy_file(at, outside.dir() / at.filename());
         fs::remove(at);
         fs::create_symlink(outside.dir() / at.filename(), at);
       },
       "e' un collegamento simbolico"},
      {"FIFO", [](const fs::path& at) { fs::remove(at), ::mkfifo(at.c_str(), 0600); },
       "non e' un file regolare: al suo nome c'e' una FIFO"},
      {"folder", [](const fs::path& at) { fs::remove(at), fs::create_directory(at); },
       "non e' un file regolare: al suo nome c'e' una cartella"},
      {"no read permission", [](const fs::path& at) { fs::permissions(at, fs::perms::none); },
       "manca il permesso di lettura", true},
  };
  for (const Print& print : prints) {
    for (const std::string& name : print.templates) {
      for (const Plant& plant : plants) {
        SCOPED_TRACE(std::string(print.label) + ", " + name + ", " + plant.label);
        const fs::path at = tree.Year() / name;
        plant.plant(at);
        const std::vector<std::string> before = snapshot();
        PrintOutcome o;
        {
          std::optional<PermissionsHold> hold;
          if (plant.permissions) hold.emplace();
          o = print.run();
        }
        EXPECT_FALSE(o.done);
        EXPECT_NE(o.message.find("Il modello di stampa C:\\tevo\\brask\\2018\\" + name + " "), std::string::npos)
            << o.message;
        EXPECT_NE(o.message.find(plant.says), std::string::npos) << o.message;
        EXPECT_EQ(o.message.find("Manca il modello"), std::string::npos) << o.message;
        EXPECT_NE(o.message.find("nessun file e' stato modificato"), std::string::npos) << o.message;
        EXPECT_EQ(snapshot(), before);
        // Put back for the next case.
        fs::remove_all(at);
        fs::copy_file(Templates::Get()[name], at);
        fs::remove_all(outside.dir() / name);
      }
    }
  }
  EXPECT_TRUE(outside.Untouched());
}

// The print marks go only into the withholding-payment file that is at its path when they
// are written: one that another program put there during the print keeps its records.
TEST_F(PrintRun, MarksAreNotWrittenIntoAFileReplacedDuringThePrint) {
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3));
  tree.WritePayments(Payments(3, '1'));
  const std::string replacement = tf::ReadAll(tree.Data("RCU7.018"));
  SetBeforeMarksForTests([&] {
    tf::WriteAll(tree.Data("RCU7.new"), replacement);
    fs::rename(tree.Data("RCU7.new"), tree.Data("RCU7.018"));
  });
  const PrintOutcome o = Print770(Load(), PrintChoice{});
  SetBeforeMarksForTests({});
  EXPECT_FALSE(o.done);
  EXPECT_EQ(o.marksWritten, 0);
  EXPECT_NE(o.message.find("RCU7.018 e' stato sostituito o rimosso da un altro programma"), std::string::npos)
      << o.message;
  EXPECT_EQ(tf::ReadAll(tree.Data("RCU7.018")), replacement);
  // Printed again on the new file, the marks are written.
  const PrintOutcome again = Print770(Load(), PrintChoice{});
  ASSERT_TRUE(again.done) << again.message;
  EXPECT_EQ(again.marksWritten, 3);
}

// Another program writes bytes into the payments file, as a sibling that keeps the payments
// would: each (position from 0, bytes) in turn.
void AnotherWriterPuts(const fs::path& file, const std::vector<std::pair<off_t, std::string>>& writes) {
  EXPECT_EQ(test_support::InChild([&] {
              const int fd = ::open(file.c_str(), O_WRONLY);
              for (const auto& [at, bytes] : writes) {
                if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size())) return 1;
              }
              return 0;
            }),
            0);
}

// Between the print's reading of the payments and its marks, another program changes
// printed payments and deletes others: those keep their marks as they are, and the note
// says how many. A payment whose only change is its mark (another print set it) is still
// the one printed. Every other payment gets its mark. The same when the other program acts
// after the sections are chosen and before their pages are drawn: a payment moved to
// another section then is listed where it was chosen, and is not marked as printed.
TEST_F(PrintRun, MarksAreNotSetOnPaymentsChangedOrDeletedDuringThePrint) {
  struct Case {
    const char* name;
    std::vector<std::pair<off_t, std::string>> writes;
    std::vector<int> unmarked;  // 0-based records that keep their mark
    const char* note;
    bool beforePages = false;  // the writes come before the pages are drawn, not after
  };
  const off_t r = 300;
  const Case cases[] = {
      {"one printed payment changed",
       {{1 * r + 95, "9999999999"}},
       {1},
       "Il segno di stampa non e' stato aggiornato su 1 versamento modificato o eliminato da un altro programma "
       "durante la stampa."},
      {"changed, deleted, and a payment printed nowhere changed",
       {{1 * r + 95, "9999999999"}, {2 * r, "*"}, {3 * r + 126, "X"}, {5 * r + 19, "altro"}},
       {1, 2, 5},
       "I segni di stampa non sono stati aggiornati su 3 versamenti modificati o eliminati da un altro programma "
       "durante la stampa."},
      {"nothing changed", {}, {}, ""},
      {"moved to another section and deleted before the pages",
       {{1 * r + 92, "2"}, {2 * r, "*"}},
       {1, 2},
       "I segni di stampa non sono stati aggiornati su 2 versamenti modificati o eliminati da un altro programma "
       "durante la stampa.",
       true},
      {"an amount changed before the pages", {{3 * r + 7, "     9999.99"}}, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Payment> ps = Payments(6, '1');
    ps[5].section = '4';  // printed nowhere: its mark is cleared
    ps[5].mark = 'X';
    tree.WriteFrontFile(FrontRecord(), ArchiveTable(6));
    tree.WritePayments(ps);
    std::string before;
    const auto otherWriter = [&] {
      AnotherWriterPuts(tree.Data("RCU7.018"), c.writes);
      before = tf::ReadAll(tree.Data("RCU7.018"));
    };
    (c.beforePages ? SetBeforePaymentPagesForTests : SetBeforeMarksForTests)(otherWriter);
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    SetBeforePaymentPagesForTests({});
    SetBeforeMarksForTests({});
    ASSERT_TRUE(o.done) << o.message;
    const std::string now = tf::ReadAll(tree.Data("RCU7.018"));
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < 6; ++i) {
      const bool keeps = std::find(c.unmarked.begin(), c.unmarked.end(), static_cast<int>(i)) != c.unmarked.end();
      const char want = keeps ? before[i * 300 + 126] : (i == 5 ? ' ' : 'X');
      EXPECT_EQ(now[i * 300 + 126], want) << i;
      EXPECT_EQ(now.substr(i * 300, 126), before.substr(i * 300, 126)) << i;
      EXPECT_EQ(now.substr(i * 300 + 127, 173), before.substr(i * 300 + 127, 173)) << i;
    }
    EXPECT_EQ(o.marksChanged, static_cast<int>(c.unmarked.size()));
    EXPECT_EQ(o.note, c.note);
  }
}

// Another program holds a printed payment's record longer than the wait when the marks are
// written: Riprova once it has let go marks it, Annulla leaves it and every later payment
// unmarked, the note says how many of them lack their mark (one an earlier print marked
// is not counted), and the document stays written.
TEST_F(PrintRun, APaymentLockedByAnotherProgramIsMarkedOnRetryOrLeftOnCancel) {
  const ShortLockWait shortWait;
  const std::string inUse = ": il file C:\\tevo\\brask\\2018\\DATI\\RCU7.018 e' in uso da un altro programma.";
  struct Case {
    int answer;
    std::string marksBefore;  // the marks of the four payments before the print
    std::string marks;        // and afterwards
    int inUse;
    std::string note;
  };
  const Case cases[] = {
      {platform::kAnswerRetry, "    ", "XXXX", 0, ""},
      {platform::kAnswerCancel, "    ", "X   ", 3, "I segni di stampa non sono stati aggiornati su 3 versamenti" + inUse},
      {platform::kAnswerCancel, " XX ", "XXX ", 1, "Il segno di stampa non e' stato aggiornato su 1 versamento" + inUse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SCOPED_TRACE(c.marksBefore);
    tree.WriteFrontFile(FrontRecord(), ArchiveTable(4));
    std::vector<Payment> ps = Payments(4, '1');
    for (std::size_t i = 0; i < ps.size(); ++i) ps[i].mark = c.marksBefore[i];
    tree.WritePayments(ps);
    std::unique_ptr<test_support::HeldLock> other;
    SetBeforeMarksForTests([&] {
      other = std::make_unique<test_support::HeldLock>(tree.Data("RCU7.018").string(), 300, 300);
      EXPECT_TRUE(other->held());
    });
    boxes->log.clear();
    boxes->answers = {c.answer};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other->Release(); };
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    SetBeforeMarksForTests({});
    boxes->onShow = nullptr;
    other.reset();
    ASSERT_TRUE(o.done) << o.message;
    EXPECT_TRUE(fs::exists(o.document));
    const std::string now = tf::ReadAll(tree.Data("RCU7.018"));
    std::string marks;
    for (std::size_t i = 0; i < 4; ++i) marks += now[i * 300 + 126];
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(o.marksInUse, c.inUse);
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{
                                    "Il file binario C:\\tevo\\brask\\2018\\DATI\\RCU7.018 e' in uso da un altro "
                                    "programma: il segno di stampa del record 2 non puo' essere scritto ora. Riprova "
                                    "per tentare di nuovo, Annulla per non scrivere i segni di stampa che mancano."});
    EXPECT_EQ(o.note, c.note);
  }
}

// A last record that the file holds only in part (it ends before the mark) is not printed,
// and the file is not lengthened.
TEST_F(PrintRun, AShortLastRecordIsNotLengthened) {
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3));
  std::string file = PaymentRecord(Payments(1, '1')[0], 1) + PaymentRecord(Payments(1, '1')[0], 2).substr(0, 100);
  home.Write("drive_c/tevo/brask/2018/DATI/RCU7.018", file);
  const PrintOutcome o = Print770(Load(), PrintChoice{});
  ASSERT_TRUE(o.done) << o.message;
  const std::string now = tf::ReadAll(tree.Data("RCU7.018"));
  ASSERT_EQ(now.size(), file.size());
  EXPECT_EQ(now[126], 'X');
  EXPECT_EQ(now.substr(127), file.substr(127));
  EXPECT_EQ(PageTemplates(PageWords(o.document)).size(), 7u);
}

TEST_F(PrintRun, TheSetMustExistAndBeLive) {
  std::string message;
  EXPECT_FALSE(LoadPrintSet(7, &message));
  EXPECT_NE(message.find("FCU7.018"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(tree.Data("FCU7.018")));
  std::string dead = FrontRecord();
  dead[0] = ' ';
  tree.WriteFrontFile(dead, ArchiveTable(1));
  EXPECT_FALSE(LoadPrintSet(7, &message));
  EXPECT_NE(message.find("non e' attiva"), std::string::npos) << message;
  EXPECT_FALSE(LoadPrintSet(0, &message));
  EXPECT_FALSE(LoadPrintSet(500, &message));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(tree.Year() / "DATI")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"FCU7.018"});
}

TEST_F(PrintRun, AnyChoiceOfSections) {
  tree.WriteFrontFile(FrontRecord("01234567890"), ArchiveTable(0));
  PrintChoice none{false, false, false};
  PrintOutcome o = Print770(Load(), none);
  ASSERT_TRUE(o.done) << o.message;
  std::string info;
  tf::RunTool("qpdf --show-npages " + Sh(o.document), &info);
  EXPECT_EQ(info, "1\n");  // the writer's one empty page
  PrintChoice onlyPayments{false, true, false};
  o = Print770(Load(), onlyPayments);
  ASSERT_TRUE(o.done) << o.message;
  const auto pages = PageWords(o.document);
  EXPECT_EQ(PageTemplates(pages), (std::vector<std::string>{"ST01", "ST02", "sv01"}));
  // The spaced 11-digit code heads the ST01 and sv01 pages although the front page is not printed.
  ExpectWords(pages, {{1, 9.0, 2.5, 12, "0"}, {3, 9.0 + 20 * 0.6 * 12 / kCm, 2.5, 12, "0"}});
  EXPECT_FALSE(fs::exists(tree.Data("RCU7.018")));  // not created
}

// A print that replaces an earlier one keeps its permission bits (a read-only print stays
// read-only), and what a killed print left beside it is gone once the next one is made.
TEST_F(PrintRun, AReplacedPrintKeepsItsModeAndLeavesNothingBeside) {
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(0));
  const fs::path output = tree.Year() / "770out.pdf";
  tf::WriteAll(output, "OLD PRINT");
  fs::permissions(output, fs::perms::owner_read | fs::perms::group_read);
  tf::WriteAll(tree.Year() / ".770out.pdf.k1ll3dr4n0.tmp", std::string(4096, 'x'));
  PrintChoice frontOnly;
  frontOnly.quadriStSv = false;
  frontOnly.quadroSx = false;
  const PrintOutcome o = Print770(Load(), frontOnly);
  ASSERT_TRUE(o.done) << o.message;
  EXPECT_EQ(fs::status(output).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_NE(tf::ReadAll(output), "OLD PRINT");
  for (const auto& e : fs::directory_iterator(tree.Year())) {
    EXPECT_EQ(e.path().filename().string().rfind(".770out.pdf.", 0), std::string::npos) << e.path();
  }
}

TEST_F(PrintRun, StandaloneSxBesideThe770Print) {
  std::string r4 = "$" + Blank(1199);
  Put(r4, 2, "1234.5");
  Put(r4, 216, "1500");
  tree.WriteFrontFile(FrontRecord("01234567890"), ArchiveTable(0), "", r4);
  std::string message;
  const auto set = LoadStandaloneSxSet("$007", &message);
  ASSERT_TRUE(set) << message;
  EXPECT_EQ(set->code, 7);
  const PrintOutcome o = PrintStandaloneSx(*set);
  ASSERT_TRUE(o.done) << o.message;
  EXPECT_EQ(o.document, platform::HostPath("C:\\tevo\\brask\\2018\\qsx7.pdf"));
  std::string out;
  EXPECT_EQ(tf::QpdfCheck(o.document, &out), 0) << out;
  const auto pages = PageWords(o.document);
  ASSERT_EQ(PageTemplates(pages), std::vector<std::string>{"sx02"});
  const double cell = 0.6 * 7.5 / kCm;
  ExpectWords(pages, {{1, 9.5, 2.3, 7.5, "0"}, {1, 9.5 + 3 * cell, 2.3, 7.5, "1"}, {1, 16.8, 3.9, 7.5, "1"},
                      {1, 6.4 + 5 * cell, 5.9, 7.5, "1234.50"}, {1, 9.2 + 8 * cell, 5.9, 7.5, "0.00"},
                      {1, 12.4 + 5 * cell, 26.6, 7.5, "1500"}, {1, 17.7 + 8 * cell, 26.6, 7.5, "0"}});
  EXPECT_FALSE(LoadStandaloneSxSet("$abc", &message));
  EXPECT_FALSE(LoadStandaloneSxSet("$0", &message));
}

TEST_F(PrintRun, CommitmentSheetOverItsTemplate) {
  // A company name that fills field 5: the sheet shows field 6 after one blank.
  std::string r1 = FrontRecord("RSSMRA70C15H501Z", "PERO SOCIETA COOPERATIVA", "EURO SRL", 'S');
  Put(r1, 203, "3");
  Put(r1, 207, "INTRMD80A01H501Q");
  std::string r3 = "$" + Blank(1199);
  Put(r3, 246, "1");
  tree.WriteFrontFile(r1, ArchiveTable(0), r3);
  std::string message;
  auto sheet = LoadCommitmentSheet(7, &message);
  ASSERT_TRUE(sheet);
  EXPECT_NE(message.find("SOGGETO"), std::string::npos);  // the table is missing: said, not created
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/tabcom/SOGGETO"));
  std::string table(1000, ' ');
  table[500] = '$';
  Put(table, 520, "STUDIO BIANCHI");
  Put(table, 544, "LUCA");
  home.Write("drive_c/tevo/tabcom/SOGGETO", table);
  message.clear();
  sheet = LoadCommitmentSheet(7, &message);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(message, "");  // record 3 of a two-record table reads as blanks: not live, no name
  EXPECT_EQ(sheet->box[1], "");
  Put(table, 1001, "$");
  Put(table, 1020, "STUDIO VERDI");
  Put(table, 1044, "ANNA");
  home.Write("drive_c/tevo/tabcom/SOGGETO", table);
  sheet = LoadCommitmentSheet(7, &message);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->box[1], "STUDIO VERDI " + Pad20("ANNA"));
  const PrintOutcome o = PrintCommitmentSheet(*sheet);
  ASSERT_TRUE(o.done) << o.message;
  EXPECT_EQ(o.document, platform::HostPath("C:\\tevo\\brask\\2018\\impt.pdf"));
  const auto pages = PageWords(o.document);
  ASSERT_EQ(PageTemplates(pages), std::vector<std::string>{"impegno"});
  ExpectWords(pages, {{1, 1.1, 4.2, 10, "STUDIO"}, {1, 1.1, 5.0, 10, "INTRMD80A01H501Q"},
                      {1, 1.1, 5.9, 10, "Certificazione"}, {1, 1.1, 6.7, 10, "Predisposta"},
                      {1, 1.1, 9.2, 10, "PERO"}, {1, 1.1 + 25 * 0.6 * 10 / kCm, 9.2, 10, "EURO"},
                      {1, 1.1, 10.0, 10, "RSSMRA70C15H501Z"}});
  for (const Word& w : pages[0]) EXPECT_GT(std::fabs(w.yMax - 14.7 * kCm), 3) << w.text;  // blank date: nothing
}

// Another program keeps the intermediary's record of SOGGETO locked past the wait when the
// commitment sheet is read: the box offers Riprova or Annulla for not printing. Annulla
// gives no sheet and no message of its own (the window does not open); Riprova once the
// other program is done gives the sheet with the intermediary's name.
TEST_F(PrintRun, CommitmentSheetWhileTheIntermediaryIsHeld) {
  const ShortLockWait shortWait;
  std::string r1 = FrontRecord("RSSMRA70C15H501Z", "ROSSI", "MARIO", 'D');
  Put(r1, 203, "3");
  tree.WriteFrontFile(r1, ArchiveTable(0));
  std::string table(1500, ' ');
  table[1000] = '$';
  Put(table, 1020, "STUDIO VERDI");
  home.Write("drive_c/tevo/tabcom/SOGGETO", table);
  for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
    SCOPED_TRACE(answer);
    test_support::HeldLock other((home / "drive_c/tevo/tabcom/SOGGETO").string(), 1000, 500);
    ASSERT_TRUE(other.held());
    boxes->log.clear();
    boxes->answers = {answer};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
    std::string message;
    const std::optional<CommitmentSheet> sheet = LoadCommitmentSheet(7, &message);
    boxes->onShow = nullptr;
    ASSERT_EQ(boxes->log.size(), 1u);
    EXPECT_EQ(boxes->log[0].style & 7, platform::kRetryCancel);
    EXPECT_NE(boxes->log[0].prompt.find("SOGGETO e' in uso da un altro programma"), std::string::npos)
        << boxes->log[0].prompt;
    EXPECT_EQ(message, "");
    EXPECT_EQ(sheet.has_value(), answer == platform::kAnswerRetry);
    if (sheet) {
      EXPECT_EQ(sheet->box[1], "STUDIO VERDI " + Pad20(""));
    }
  }
}

// A save under way in another program (its record lock held, the record half written)
// when a print reads is waited for: the set's front page as the 770 print and the
// commitment sheet load it, the payments' scan and a payment drawn on its page are read
// only whole, as the save left them.
TEST_F(PrintRun, APrintReadsARecordOnlyWholeAfterASaveUnderWay) {
  using test_support::SaveUnderWay;
  constexpr std::chrono::milliseconds kHold(300);
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3));
  tree.WritePayments(Payments(3, '1'));
  const std::string fcu = tree.Data("FCU7.018").string();
  const std::string rcu = tree.Data("RCU7.018").string();
  // Half written, the front page has no live record 1.
  for (const bool sheet : {false, true}) {
    SCOPED_TRACE(sheet);
    SaveUnderWay save(fcu, 0, 1200, " ", 0, "$", 0, kHold);
    ASSERT_TRUE(save.started());
    std::string message;
    EXPECT_TRUE(sheet ? LoadCommitmentSheet(7, &message).has_value() : LoadPrintSet(7, &message).has_value())
        << message;
    EXPECT_EQ(save.Finish(), 0);
  }
  // Half written, payment 2 is not live for the scan; payment 1, saved while the pages are
  // drawn, has half its field 13.
  const PrintSet set = Load();
  SaveUnderWay scanned(rcu, 300, 300, "*", 300, "$", 300, kHold);
  ASSERT_TRUE(scanned.started());
  std::unique_ptr<SaveUnderWay> drawn;
  SetBeforePaymentPagesForTests([&] {
    EXPECT_EQ(scanned.Finish(), 0);
    drawn = std::make_unique<SaveUnderWay>(rcu, 0, 300, "TORN", 95, "R77777777", 95, kHold);
    EXPECT_TRUE(drawn->started());
  });
  const PrintOutcome o = Print770(set, PrintChoice{});
  SetBeforePaymentPagesForTests({});
  ASSERT_TRUE(o.done) << o.message;
  EXPECT_EQ(drawn->Finish(), 0);
  EXPECT_EQ(o.marksWritten, 3);
  EXPECT_EQ(o.marksChanged, 0);
  bool whole = false;
  for (const auto& page : PageWords(o.document)) {
    for (const Word& w : page) whole = whole || w.text == "R77777777";
  }
  EXPECT_TRUE(whole);
  EXPECT_TRUE(boxes->log.empty());
}

// A payment another program keeps locked past the wait when the print reads it: the box
// names the file; Riprova once the other program is done prints, Annulla ends the print
// with nothing written and no message (the box answered was the last word).
TEST_F(PrintRun, APaymentKeptLockedWhenThePrintReadsIsAskedAbout) {
  const ShortLockWait shortWait;
  tree.WriteFrontFile(FrontRecord(), ArchiveTable(3));
  tree.WritePayments(Payments(3, '1'));
  const PrintSet set = Load();
  for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
    SCOPED_TRACE(answer);
    const std::string before = tf::ReadAll(tree.Data("RCU7.018"));
    test_support::HeldLock other(tree.Data("RCU7.018").string(), 300, 300);
    ASSERT_TRUE(other.held());
    boxes->log.clear();
    boxes->answers = {answer};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
    const PrintOutcome o = Print770(set, PrintChoice{});
    boxes->onShow = nullptr;
    EXPECT_EQ(boxes->Prompts(),
              std::vector<std::string>{"Il file binario C:\\tevo\\brask\\2018\\DATI\\RCU7.018 e' in uso da un altro "
                                       "programma: la stampa non puo' leggerlo ora. Riprova per tentare di nuovo, "
                                       "Annulla per non stampare."});
    if (answer == platform::kAnswerCancel) {
      EXPECT_FALSE(o.done);
      EXPECT_EQ(o.message, "");
      EXPECT_FALSE(fs::exists(tree.Year() / kPrintOutput));
      EXPECT_EQ(tf::ReadAll(tree.Data("RCU7.018")), before);
    } else {
      ASSERT_TRUE(o.done) << o.message;
      EXPECT_EQ(o.marksWritten, 3);
    }
    for (const auto& e : fs::directory_iterator(tree.Year())) EXPECT_FALSE(e.path().filename().string().ends_with(".tmp"));
  }
}

// A read of the payments file that fails (EIO, as on a network share) is never taken for
// the file's end. In the scan the print is refused, nothing written; when the marks are
// written, or counted after a cancelled wait, the document stays and the message says the
// marks were not recorded. Reads that come in pieces lose nothing.
TEST_F(PrintRun, AFailedReadOfThePaymentsIsNotTakenForTheirEnd) {
  const ShortLockWait shortWait;
  enum class Fail { Never, InTheScan, AtTheMarks, AfterACancelledWait };
  const std::string rcu = "C:\\tevo\\brask\\2018\\DATI\\RCU7.018";
  const std::string eio = std::string(" (") + std::strerror(EIO) + ").";
  const std::string notRecorded =
      "Il documento e' stato scritto, ma i segni di stampa non sono stati registrati nel file " + rcu + eio;
  struct Case {
    const char* name;
    Fail fail;
    std::string message;  // empty: the print is done
    std::string marks;    // of the four payments afterwards
  };
  const Case cases[] = {
      {"reads in pieces", Fail::Never, "", "XXXX"},
      {"in the scan", Fail::InTheScan,
       "Il file " + rcu + " non puo' essere letto" + eio + "\nStampa annullata: nessun file e' stato modificato.",
       "    "},
      {"at the marks", Fail::AtTheMarks, notRecorded, "    "},
      {"counting the marks left after a cancelled wait", Fail::AfterACancelledWait, notRecorded, "X   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.WriteFrontFile(FrontRecord(), ArchiveTable(4));
    tree.WritePayments(Payments(4, '1'));
    fs::remove(tree.Year() / kPrintOutput);
    const std::string before = tf::ReadAll(tree.Data("RCU7.018"));
    bool failing = c.fail == Fail::InTheScan;
    SetPaymentReadForTests([&](int fd, void* buffer, std::size_t size, off_t at) -> ssize_t {
      if (failing) {
        errno = EIO;
        return -1;
      }
      return ::pread(fd, buffer, std::min<std::size_t>(size, 100), at);
    });
    std::unique_ptr<test_support::HeldLock> other;
    SetBeforeMarksForTests([&] {
      if (c.fail == Fail::AtTheMarks) failing = true;
      if (c.fail != Fail::AfterACancelledWait) return;
      other = std::make_unique<test_support::HeldLock>(tree.Data("RCU7.018").string(), 300, 300);
      EXPECT_TRUE(other->held());
    });
    boxes->log.clear();
    boxes->answers = {platform::kAnswerCancel};
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { failing = true; };
    const PrintOutcome o = Print770(Load(), PrintChoice{});
    SetPaymentReadForTests({});
    SetBeforeMarksForTests({});
    boxes->onShow = nullptr;
    other.reset();
    EXPECT_EQ(o.done, c.message.empty());
    EXPECT_EQ(InDriveForm(o.message), c.message);
    EXPECT_EQ(fs::exists(tree.Year() / kPrintOutput), c.fail != Fail::InTheScan);
    std::string now = tf::ReadAll(tree.Data("RCU7.018"));
    ASSERT_EQ(now.size(), before.size());
    std::string marks;
    for (std::size_t i = 0; i < 4; ++i) {
      marks += now[i * 300 + 126];
      now[i * 300 + 126] = before[i * 300 + 126];
    }
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(now, before);  // nothing but the marks
  }
}

}  // namespace
}  // namespace print770
