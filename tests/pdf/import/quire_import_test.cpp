// Source documents and page import through the writer's public operations, checked against
// qpdf, pdfinfo, pdftoppm with ImageMagick's compare, and pdftotext.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "pdf/document/quire.h"
#include "platform/codepage/codepage.h"
#include "pdf/reader/reader_fixtures.h"

namespace pdf::reader_test {
namespace {

class QuireImport : public test_files::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    fixtureFolder.emplace("quire_import_fixtures");
    fixtureDir = fixtureFolder->path();
    fixtures = BuildFixtures(fixtureDir);
  }
  static void TearDownTestSuite() {
    if (fixtureFolder && std::getenv("MOVARA_KEEP_FIXTURES") != nullptr) fixtureFolder->Keep();
    fixtureFolder.reset();
  }
  void TearDown() override {
    if (std::getenv("MOVARA_KEEP_FIXTURES") == nullptr) TempDirTest::TearDown();
  }
  static const Fixture& Named(const std::string& name) {
    for (const Fixture& f : fixtures)
      if (f.name == name) return f;
    throw std::runtime_error("no fixture " + name);
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    WriteAll(p, bytes);
    return p;
  }
  static inline std::optional<test_support::TempFolder> fixtureFolder;
  static inline fs::path fixtureDir;
  static inline std::vector<Fixture> fixtures;
};

std::string Tool(const std::string& command) {
  std::string out;
  RunTool(command, &out);
  return out;
}

// "Key:   value" of pdfinfo's report.
std::string InfoLine(const std::string& report, const std::string& key) {
  const std::size_t k = report.find("\n" + key + ":");
  const std::size_t at = report.rfind(key + ":", 0) == 0 ? 0 : k == std::string::npos ? k : k + 1;
  if (at == std::string::npos) return {};
  std::size_t v = report.find(':', at) + 1;
  while (v < report.size() && report[v] == ' ') ++v;
  return report.substr(v, report.find('\n', v) - v);
}

// The visible box of page 1 as pdfinfo gives it, turned by the page's rotation.
void DisplayedSize(const fs::path& file, float& w, float& h) {
  const std::string box = Tool("pdfinfo -box -f 1 -l 1 " + Quoted(file));
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::sscanf(InfoLine(box, "Page    1 CropBox").c_str(), "%f %f %f %f", &x1, &y1, &x2, &y2);
  const int rot = std::atoi(InfoLine(box, "Page    1 rot").c_str());
  w = x2 - x1;
  h = y2 - y1;
  if (rot % 180 != 0) std::swap(w, h);
}

// Pixels that differ between the renderings of page 1 of two files at 40 dpi.
long DifferingPixels(const fs::path& a, const fs::path& b, const fs::path& work) {
  const fs::path pa = work / "render_a", pb = work / "render_b";
  Tool("pdftoppm -cropbox -r 40 -f 1 -l 1 -singlefile -png " + Quoted(a) + " " + Quoted(pa));
  Tool("pdftoppm -cropbox -r 40 -f 1 -l 1 -singlefile -png " + Quoted(b) + " " + Quoted(pb));
  const std::string out = Tool("compare -metric AE " + Quoted(pa.string() + ".png") + " " +
                               Quoted(pb.string() + ".png") + " null:");
  char* end = nullptr;
  const long n = std::strtol(out.c_str(), &end, 10);
  return end == out.c_str() ? -1 : n;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// qpdf --check passes with nothing to warn about.
void ExpectClean(const fs::path& file) {
  std::string out;
  EXPECT_EQ(test_files::QpdfCheck(file, &out), 0) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  EXPECT_NE(out.find("No syntax or stream encoding errors"), std::string::npos) << out;
}

// The output passes qpdf, and its page 1 renders as page 1 of `look` does.
void ExpectLooksLike(const fs::path& out, const fs::path& look, const fs::path& work) {
  ExpectClean(out);
  const long differing = DifferingPixels(look, out, work);
  EXPECT_GE(differing, 0);
  EXPECT_LE(differing, 4);
}

// Page 1 of the source imported at its own size on a page of w x h points, written to out.
void ImportFirstPage(const fs::path& source, float w, float h, const fs::path& out) {
  Quire q;
  q.SetPaperSize(255, w, h);
  ASSERT_FALSE(q.BeginDoc(out.string()).empty());
  q.BeginPage();
  q.ImportPage(source.string(), 1, 0, 0);
  EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  q.EndDoc();
}

TEST_F(QuireImport, InformationAgreesWithQpdfAndPdfinfo) {
  for (const Fixture& f : fixtures) {
    if (f.encrypted) continue;
    SCOPED_TRACE(f.name);
    Quire q;
    std::string title = "x", subject = "x", author = "x";
    bool encrypted = true, pdfa = true;
    const std::int32_t pages = q.GetInfo(f.path.string(), &title, &subject, &author, &encrypted, &pdfa);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    EXPECT_EQ(std::to_string(pages) + "\n", Tool("qpdf --show-npages " + Quoted(f.path)));
    const std::string info = Tool("pdfinfo " + Quoted(f.path));
    EXPECT_EQ(title, platform::Utf8ToCp1252(InfoLine(info, "Title")));
    EXPECT_EQ(author, platform::Utf8ToCp1252(InfoLine(info, "Author")));
    EXPECT_FALSE(encrypted);
    EXPECT_FALSE(pdfa);
    // Each page's size as shown: its CropBox, turned by its rotation.
    const std::string boxes = Tool("pdfinfo -box -f 1 -l " + std::to_string(pages) + " " + Quoted(f.path));
    for (std::int32_t p = 1; p <= pages; ++p) {
      float w = 0, h = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      std::int16_t rotate = 1;
      ASSERT_TRUE(q.GetInfoPage(f.path.string(), p, &w, &h, &rotate));
      char key[40];
      std::snprintf(key, sizeof key, "Page %4d CropBox", p);
      std::sscanf(InfoLine(boxes, key).c_str(), "%f %f %f %f", &x1, &y1, &x2, &y2);
      std::snprintf(key, sizeof key, "Page %4d rot", p);
      const int rot = std::atoi(InfoLine(boxes, key).c_str());
      EXPECT_EQ(rotate, rot);
      if (rot % 180 != 0) std::swap(w, h);
      EXPECT_FLOAT_EQ(w, std::floor((x2 - x1) * 10) / 10);
      EXPECT_FLOAT_EQ(h, std::floor((y2 - y1) * 10) / 10);
    }
    EXPECT_FALSE(q.GetInfoPage(f.path.string(), pages + 1));
    EXPECT_FALSE(q.GetInfoPage(f.path.string(), 0));
  }
  // The accented title of the Ghostscript file is UTF-16 in the file.
  Quire q;
  std::string title;
  q.GetInfo(Named("gs").path.string(), &title);
  EXPECT_EQ(title, "Quadro \xE8");
  std::string author;
  q.GetInfo(Named("incremental").path.string(), &title, nullptr, &author);
  EXPECT_EQ(title, "Aggiornato (2)");
  EXPECT_EQ(author, "Fir ma");
}

TEST_F(QuireImport, PageSizesInUserUnits) {
  const fs::path p = Write("mm.pdf", [] {
    HandPdf h = OnePage("", kTemplateContent, "[0 0 595.28 841.89]");
    h.Section("/Root 1 0 R");
    return h.Bytes();
  }());
  Quire q;
  q.SetScale(2);
  float w = 0, h = 0;
  ASSERT_TRUE(q.GetInfoPage(p.string(), 1, &w, &h));
  EXPECT_FLOAT_EQ(w, 210.0f);
  EXPECT_FLOAT_EQ(h, 297.0f);
}

// A page reports the size its import places, before the import and after it: the MediaBox
// cut by the CropBox, turned by the rotation, truncated to one decimal. An output page sized
// from it shows the template as the template shows itself.
TEST_F(QuireImport, APageReportsTheSizeItsImportPlaces) {
  const char* content = "q 0 0 1 rg 20 10 200 150 re f Q BT /F1 24 Tf 30 270 Td (Quadro 770 modello) Tj ET\n"
                        "2 w 10 6 m 430 6 l S";
  const struct {
    const char* extras;
    float width, height;
    std::int16_t rotate;
  } cases[] = {
      {"/CropBox [0 3.19 440 311]", 440, 307.8f, 0},
      {"/CropBox [0 3.19 440 311] /Rotate 90", 307.8f, 440, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extras);
    HandPdf source = OnePage(c.extras, content, "[0 0 440 311]");
    source.Section("/Root 1 0 R");
    const fs::path src = Write("cropped.pdf", source.Bytes()), out = dir / "cropped_out.pdf";
    Quire q;
    float w = 0, h = 0;
    std::int16_t rotate = -1;
    ASSERT_TRUE(q.GetInfoPage(src.string(), 1, &w, &h, &rotate));
    EXPECT_FLOAT_EQ(w, c.width);
    EXPECT_FLOAT_EQ(h, c.height);
    EXPECT_EQ(rotate, c.rotate);
    q.SetPaperSize(255, w, h);
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(src.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    float after[2] = {0, 0};
    rotate = -1;
    ASSERT_TRUE(q.GetInfoPage(src.string(), 1, &after[0], &after[1], &rotate));
    EXPECT_FLOAT_EQ(after[0], c.width);
    EXPECT_FLOAT_EQ(after[1], c.height);
    EXPECT_EQ(rotate, c.rotate);
    q.EndDoc();
    ExpectLooksLike(out, src, dir);
  }
}

// The size and rotation a page reports are those a viewer shows (pdfinfo's): a rotation
// outside 0 to 359 is given as its quarter turn, a CropBox reaching past the MediaBox is cut
// by it; a page that shows nothing is refused by both calls with error 5.
TEST_F(QuireImport, ReportedSizesAndRotationsAreThoseAViewerShows) {
  const char* shown[] = {"/Rotate -90", "/Rotate 450", "/Rotate 180 /CropBox [-10 -10 500 400]",
                         "/CropBox [0 3.19 440 311] /Rotate -270"};
  for (const char* extras : shown) {
    SCOPED_TRACE(extras);
    HandPdf source = OnePage(extras, kTemplateContent, "[0 0 440 311]");
    source.Section("/Root 1 0 R");
    const fs::path src = Write("shown.pdf", source.Bytes());
    float w = 0, h = 0, viewerW = 0, viewerH = 0;
    std::int16_t rotate = -1;
    Quire q;
    ASSERT_TRUE(q.GetInfoPage(src.string(), 1, &w, &h, &rotate));
    DisplayedSize(src, viewerW, viewerH);
    EXPECT_FLOAT_EQ(w, std::floor(viewerW * 10) / 10);
    EXPECT_FLOAT_EQ(h, std::floor(viewerH * 10) / 10);
    EXPECT_EQ(rotate, std::atoi(InfoLine(Tool("pdfinfo " + Quoted(src)), "Page rot").c_str()));
  }
  const char* empty[] = {"/CropBox [500 500 600 600]", "/CropBox [0 0 440 0]"};
  for (const char* extras : empty) {
    SCOPED_TRACE(extras);
    HandPdf source = OnePage(extras, kTemplateContent, "[0 0 440 311]");
    source.Section("/Root 1 0 R");
    const fs::path src = Write("empty.pdf", source.Bytes()), out = dir / "empty_out.pdf";
    Quire q;
    EXPECT_FALSE(q.GetInfoPage(src.string(), 1));
    EXPECT_EQ(q.ErrNumber(), 5) << q.ErrDescription();
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(src.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), 5) << q.ErrDescription();
    q.EndDoc();
    ExpectClean(out);
  }
}

// Bytes before the header (a byte-order mark, a line some program put first) are not part of
// the document: its offsets count from the header, within the first 1,024 bytes.
TEST_F(QuireImport, BytesBeforeTheHeaderAreNotPartOfTheDocument) {
  const struct {
    const char* fixture;
    std::string before;
  } cases[] = {
      {"classic", "\xEF\xBB\xBF"},
      {"objstm", "Content-Type: application/pdf\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Fixture& f = Named(c.fixture);
    const fs::path src = Write("before_header.pdf", c.before + ReadAll(f.path)), out = dir / "before_header_out.pdf";
    Quire q;
    EXPECT_EQ(q.GetInfo(src.string()), 2);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    float w = 0, h = 0;
    DisplayedSize(f.path, w, h);
    ImportFirstPage(src, w, h, out);
    ExpectLooksLike(out, f.path, dir);
    EXPECT_NE(Tool("pdftotext " + Quoted(out) + " -").find(f.text), std::string::npos);
  }
  Quire q;
  EXPECT_EQ(q.GetInfo(Write("late_header.pdf", std::string(1020, '\n') + ReadAll(Named("classic").path)).string()), 0);
  EXPECT_EQ(q.ErrNumber(), 321);
}

TEST_F(QuireImport, PdfaDocumentsAreRecognised) {
  const struct {
    const char* catalogExtras;
    bool pdfa;
  } cases[] = {
      {"/Metadata 7 0 R", true},
      {"/OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 >>]", true},
      {"/OutputIntents 8 0 R", true},
      {"/OutputIntents [<< /S /GTS_PDFX >>]", false},
      {"", false},
  };
  for (const auto& c : cases) {
    HandPdf h;
    h.Add(1, std::string("<< /Type /Catalog /Pages 2 0 R ") + c.catalogExtras + " >>");
    h.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    h.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    h.Add(7, StreamBody("/Type /Metadata /Subtype /XML",
                        "<x:xmpmeta><rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"/></x:xmpmeta>"));
    h.Add(8, "[9 0 R]");
    h.Add(9, "<< /Type /OutputIntent /S /GTS_PDFA1 >>");
    h.Section("/Root 1 0 R");
    Quire q;
    bool pdfa = !c.pdfa;
    EXPECT_EQ(q.GetInfo(Write("pdfa.pdf", h.Bytes()).string(), nullptr, nullptr, nullptr, nullptr, &pdfa), 1);
    EXPECT_EQ(pdfa, c.pdfa) << c.catalogExtras;
  }
}

TEST_F(QuireImport, EncryptedFilesAreRefusedWithTheirFlagSet) {
  for (const char* name : {"enc40", "enc128", "enc256"}) {
    Quire q;
    bool encrypted = false;
    EXPECT_EQ(q.GetInfo(Named(name).path.string(), nullptr, nullptr, nullptr, &encrypted), 0);
    EXPECT_EQ(q.ErrNumber(), 321) << name;
    EXPECT_TRUE(encrypted) << name;
    EXPECT_FALSE(q.GetInfoPage(Named(name).path.string(), 1));
    EXPECT_EQ(q.GetInfo(Named("classic").path.string()), 2);  // a plain file right after it
  }
}

TEST_F(QuireImport, FilesAreKeyedAndOpenedByThePathAsGiven) {
  Quire q;
  EXPECT_EQ(q.GetInfo((dir / "missing.pdf").string()), 0);
  EXPECT_EQ(q.ErrNumber(), 53);
  EXPECT_FALSE(q.GetInfoPage((dir / "missing.pdf").string(), 1));
  // A template named in lower case opens as named; a file differing only in case is another.
  fs::copy_file(Named("classic").path, dir / "fr01.pdf");
  fs::copy_file(Named("rotate90").path, dir / "FR01.PDF");
  EXPECT_EQ(q.GetInfo((dir / "fr01.pdf").string()), 2);
  EXPECT_EQ(q.GetInfo((dir / "FR01.PDF").string()), 1);
  float w = 0;
  EXPECT_TRUE(q.GetInfoPage((dir / "fr01.pdf").string(), 2, &w));
  EXPECT_FLOAT_EQ(w, 842.0f);
  // A file that is not a PDF, and a FIFO, are refused without waiting.
  EXPECT_EQ(q.GetInfo(Write("note.pdf", "just text").string()), 0);
  EXPECT_EQ(q.ErrNumber(), 321);
  ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
  EXPECT_EQ(q.GetInfo((dir / "fifo.pdf").string()), 0);
  EXPECT_EQ(q.ErrNumber(), 75);  // there, but not a regular file
  fs::create_directory(dir / "folder.pdf");
  EXPECT_EQ(q.GetInfo((dir / "folder.pdf").string()), 0);
  EXPECT_EQ(q.ErrNumber(), 75);
}

// A source handed over as bytes (a template the caller read through its own safe open) is
// read from those bytes only: its name is never opened, whatever is there now, and the
// pages it gives are those of the bytes.
TEST_F(QuireImport, ASourceGivenAsBytesIsNeverOpenedByName) {
  const fs::path name = dir / "fr02.pdf";
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);  // opening it would wait, or read something else
  Quire q;
  EXPECT_EQ(q.LoadSource(name.string(), test_files::ReadAll(Named("classic").path)), 2);
  EXPECT_EQ(q.ErrNumber(), 0);
  EXPECT_EQ(q.GetInfo(name.string()), 2);
  float w = 0;
  EXPECT_TRUE(q.GetInfoPage(name.string(), 2, &w));
  EXPECT_FLOAT_EQ(w, 842.0f);
  // Registered once: other bytes under the same name change nothing.
  EXPECT_EQ(q.LoadSource(name.string(), test_files::ReadAll(Named("rotate90").path)), 2);
  const fs::path out = dir / "from_bytes.pdf";
  q.BeginDoc(out.string());
  q.BeginPage();
  q.ImportPage(name.string(), 1, 0, 0);
  EXPECT_EQ(q.ErrNumber(), 0);
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 0);
  EXPECT_TRUE(fs::is_fifo(name));
  std::string check;
  EXPECT_EQ(test_files::QpdfCheck(out, &check), 0) << check;
  // Bytes that are no PDF are refused as a file would be.
  Quire r;
  EXPECT_EQ(r.LoadSource((dir / "bad.pdf").string(), "just text"), 0);
  EXPECT_EQ(r.ErrNumber(), 321);
}

TEST_F(QuireImport, PageTreeAndParentLoopsAreCut) {
  HandPdf h;
  h.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  h.Add(2, "<< /Type /Pages /Kids [3 0 R 2 0 R 4 0 R 3 0 R] /Count 2 >>");
  h.Add(3, "<< /Type /Page /Parent 5 0 R >>");
  h.Add(4, "<< /Type /Pages /Kids [2 0 R] /Parent 2 0 R >>");
  h.Add(5, "<< /Type /Pages /Parent 3 0 R /Kids [] >>");
  h.Section("/Root 1 0 R");
  const fs::path p = Write("loops.pdf", h.Bytes());
  Quire q;
  EXPECT_EQ(q.GetInfo(p.string()), 1);
  EXPECT_FALSE(q.GetInfoPage(p.string(), 1));  // no MediaBox anywhere up the loop
  EXPECT_EQ(q.ErrNumber(), 5);
}

TEST_F(QuireImport, AnImportedPageRendersLikeItsTemplate) {
  for (const Fixture& f : fixtures) {
    if (!f.renders) continue;
    SCOPED_TRACE(f.name);
    float w = 0, h = 0;
    DisplayedSize(f.path, w, h);
    ASSERT_GT(w, 0);
    const fs::path out = dir / ("import_" + f.name + ".pdf");
    ImportFirstPage(f.path, w, h, out);
    ExpectLooksLike(out, f.path, dir);
    if (!f.text.empty()) {
      EXPECT_NE(Tool("pdftotext " + Quoted(out) + " -").find(f.text), std::string::npos);
    }
  }
}

TEST_F(QuireImport, OneTemplateOnThreePagesIsOneFormObject) {
  const fs::path out = dir / "three.pdf";
  {
    Quire q;
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    for (int i = 0; i < 3; ++i) {
      q.BeginPage();
      q.ImportPage(Named("objstm").path.string(), 1, 0, 0);
      q.ImportPage(Named("objstm").path.string(), 1, 10, 20, 100);  // a small copy, same form
      EXPECT_FLOAT_EQ(q.GetX(), 10);
      EXPECT_FLOAT_EQ(q.GetY(), 20);
      q.EndPage();
    }
    q.EndDoc();
  }
  ExpectClean(out);
  const std::string bytes = ReadAll(out);
  EXPECT_EQ(Count(bytes, "/Subtype /Form /FormType 1"), 1u);
  EXPECT_EQ(Count(bytes, "1 0 0 -1 0 842 cm"), 6u);  // the page's own flip and the placement
  EXPECT_EQ(Count(bytes, "0.168 0 0 -0.168 10 161.513 cm"), 3u);  // YDim = 100 x 842 / 595
  EXPECT_EQ(Count(Tool("pdftotext " + Quoted(out) + " -"), "Quadro 770 modello"), 6u);
}

TEST_F(QuireImport, ImportsThatCannotBeMadeAreRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t error;
  } cases[] = {
      {"zero width", [] { HandPdf h = OnePage("", kTemplateContent, "[0 0 0 842]"); h.Section("/Root 1 0 R"); return h.Bytes(); }(), 5},
      {"no box", [] { HandPdf h = OnePage("", kTemplateContent, "[0 0 595]"); h.Section("/Root 1 0 R"); return h.Bytes(); }(), 5},
      {"damaged part", [] {
         HandPdf h = CatalogAndPages();
         h.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents [4 0 R 6 0 R] >>");
         h.Add(4, StreamBody("", "0 0 1 rg 0 0 10 10 re f"));
         h.Add(5, kHelvetica);
         h.Add(6, StreamBody("/Filter /FlateDecode", "\x78\x9c not deflate data"));
         h.Section("/Root 1 0 R");
         return h.Bytes();
       }(), 321},
      {"unknown filter in a part", [] {
         HandPdf h = CatalogAndPages();
         h.Add(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 6 0 R] >>");
         h.Add(4, StreamBody("", "0 0 1 rg 0 0 10 10 re f"));
         h.Add(6, StreamBody("/Filter /LZWDecode", "\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01"));
         h.Section("/Root 1 0 R");
         return h.Bytes();
       }(), 321},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path src = Write("refused.pdf", c.bytes), out = dir / "refused_out.pdf";
    Quire q;
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(src.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), c.error) << q.ErrDescription();
    q.ImportPage(src.string(), 1, 0, 0);  // and again: still refused, nothing half-written
    EXPECT_EQ(q.ErrNumber(), c.error);
    q.EndDoc();
    ExpectClean(out);
    const std::string bytes = ReadAll(out);
    EXPECT_EQ(Count(bytes, "/Subtype /Form"), 0u);
    EXPECT_EQ(Count(bytes, "PDF_1.1"), 0u);
  }
  // Page numbers out of range draw nothing; a negative one is an error.
  Quire q;
  const fs::path out = dir / "range.pdf";
  ASSERT_FALSE(q.BeginDoc(out.string()).empty());
  q.BeginPage();
  q.ImportPage(Named("classic").path.string(), 3, 0, 0);
  q.ImportPage(Named("classic").path.string(), 0, 0, 0);
  EXPECT_EQ(q.ErrNumber(), 0);
  q.ImportPage(Named("classic").path.string(), -1, 0, 0);
  EXPECT_EQ(q.ErrNumber(), 9);
  q.EndDoc();
  EXPECT_EQ(Count(ReadAll(out), "/Subtype /Form"), 0u);
}

TEST_F(QuireImport, ImportedObjectsKeepTheirBytesAndEveryReferenceIsRenumbered) {
  const fs::path out = dir / "copies.pdf";
  {
    Quire q;
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    for (const char* name : {"string_r", "generation1", "shared_resources", "no_resources", "two_parts", "empty_content"})
      q.ImportPage(Named(name).path.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    q.EndDoc();
  }
  ExpectClean(out);
  const std::string bytes = ReadAll(out);
  EXPECT_NE(bytes.find("(Quadro 770 R) /Note (stream 3 0 R \\) 9 0 R)"), std::string::npos);
  EXPECT_EQ(bytes.find(" 1 R"), std::string::npos);  // generation 1 became a copy's generation 0
  EXPECT_NE(bytes.find("/Resources << >>"), std::string::npos);
  // The joined parts: the first ends in Q, the second begins with q, a line end between.
  EXPECT_NE(bytes.find("200 150 re f Q\nq BT /F1 24 Tf"), std::string::npos);
  // One font in each of the five files that have one, each copied once.
  EXPECT_EQ(Count(bytes, "/BaseFont /Helvetica"), 5u);
}

TEST_F(QuireImport, AnEncryptedDocumentEncryptsTheCopiedStreamsAndStrings) {
  for (const std::int32_t mode : {0, 4096}) {  // 40-bit and 128-bit keys
    SCOPED_TRACE(mode);
    const fs::path out = dir / "protected.pdf", plain = dir / "decrypted.pdf", qdf = dir / "decrypted_qdf.pdf";
    {
      Quire q;
      ASSERT_FALSE(q.BeginDoc(out.string()).empty());
      q.SetProtection(mode, "proprietario", "utente");
      q.BeginPage();
      q.ImportPage(Named("string_r").path.string(), 1, 0, 0);
      q.BeginPage();
      q.ImportPage(Named("gs").path.string(), 1, 0, 0);
      EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
      q.EndDoc();
    }
    std::string log;
    EXPECT_EQ(RunTool("qpdf --check --password=utente " + Quoted(out), &log), 0) << log;
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(out).find("Quadro 770 R"), std::string::npos);
    ASSERT_EQ(RunTool("qpdf --decrypt --password=utente " + Quoted(out) + " " + Quoted(plain), &log), 0) << log;
    ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " + Quoted(plain) + " " + Quoted(qdf), &log), 0) << log;
    EXPECT_NE(ReadAll(qdf).find("(Quadro 770 R)"), std::string::npos);
    const std::string text = Tool("pdftotext -upw utente " + Quoted(out) + " -");
    EXPECT_EQ(Count(text, "Quadro 770 modello"), 2u) << text;
  }
}

TEST_F(QuireImport, TheMarksBelongToOneDocument) {
  Quire q;
  for (int run = 0; run < 2; ++run) {
    const fs::path out = dir / ("doc" + std::to_string(run) + ".pdf");
    q.Abort();
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(Named("classic").path.string(), 1, 0, 0);
    q.EndDoc();
    ExpectClean(out);
    EXPECT_EQ(Count(ReadAll(out), "/Subtype /Form /FormType 1"), 1u) << run;
  }
}

// Sources whose catalog, page tree or copied objects do not read: GetInfo and ImportPage
// record 321 and nothing of the damage reaches the output, which qpdf passes and pdftoppm
// renders without a warning.
struct DamagedSource {
  const char* name;
  std::function<std::string(const fs::path& dir)> bytes;
  std::int32_t pages;  // what GetInfo finds
};

void PrintTo(const DamagedSource& c, std::ostream* os) { *os << c.name; }

// The one-page file in an object stream compressed with stored blocks, so that its bytes can
// be changed without making the deflate data invalid: only its checksum then tells.
std::string InObjectStream(const fs::path& dir, const std::string& find, const std::string& replace) {
  HandPdf h = OnePage("");
  h.Section("/Root 1 0 R /Info 6 0 R");
  WriteAll(dir / "plain.pdf", h.Bytes());
  std::string log;
  RunTool("qpdf --object-streams=generate --compression-level=0 --recompress-flate " + Quoted(dir / "plain.pdf") +
              " " + Quoted(dir / "objstm.pdf"),
          &log);
  std::string bytes = ReadAll(dir / "objstm.pdf");
  const std::size_t at = bytes.find(find);
  EXPECT_NE(at, std::string::npos) << log;
  if (at != std::string::npos) bytes.replace(at, find.size(), replace);
  return bytes;
}

std::string WithObject(int number, const std::string& body) {
  HandPdf h = CatalogAndPages();
  h.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
  h.Add(4, StreamBody("", kTemplateContent));
  h.Add(5, kHelvetica);
  h.Add(number, body);  // replaces the object of that number
  h.Section("/Root 1 0 R");
  return h.Bytes();
}

class DamagedSources : public test_files::TempDirTest, public ::testing::WithParamInterface<DamagedSource> {};

TEST_P(DamagedSources, AreRefusedWith321) {
  const DamagedSource& c = GetParam();
  const fs::path source = dir / "source.pdf", out = dir / "out.pdf";
  WriteAll(source, c.bytes(dir));
  {
    Quire q;
    EXPECT_EQ(q.GetInfo(source.string()), c.pages);
    EXPECT_EQ(q.ErrNumber(), c.pages == 0 ? 321 : 0) << q.ErrDescription();
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(source.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), 321) << q.ErrDescription();
    EXPECT_EQ(q.ErrSource(), c.pages == 0 ? "Quire.GetInfo" : "Quire.ImportPage");
    q.EndDoc();
  }
  ExpectClean(out);
  const std::string file = ReadAll(out);
  EXPECT_EQ(file.find("/Subtype /Form"), std::string::npos);  // no page was imported
  EXPECT_EQ(file.find("Helvetica"), std::string::npos);       // nor any of its resources
  std::string rendered;
  EXPECT_EQ(RunTool("pdftoppm -r 20 -png " + Quoted(out) + " " + Quoted(dir / "page"), &rendered), 0);
  EXPECT_EQ(rendered, "");
}

const DamagedSource kDamagedSources[] = {
    // A changed byte in the object stream that holds the catalog: the stream's checksum fails.
    {"CatalogInAStreamWithAWrongChecksum",
     [](const fs::path& dir) { return InObjectStream(dir, "/Pages ", "/Pagez "); }, 0},
    // The changed catalog would still read as one: only the checksum tells of the damage.
    {"CatalogStillReadableInAStreamWithAWrongChecksum",
     [](const fs::path& dir) { return InObjectStream(dir, "/Catalog", "/Catalox"); }, 0},
    {"PageInAStreamWithAWrongChecksum",
     [](const fs::path& dir) { return InObjectStream(dir, "/Contents ", "/Contentz "); }, 0},
    {"CatalogWithoutPageTree",
     [](const fs::path&) { return WithObject(1, "<< /Type /Catalog /Pagez 2 0 R >>"); }, 0},
    {"CatalogThatDoesNotParse", [](const fs::path&) { return WithObject(1, "<< /Type /Cat\x01\x02 ) log"); }, 0},
    {"PageTreeRootMissing", [](const fs::path&) { return WithObject(1, "<< /Type /Catalog /Pages 9 0 R >>"); }, 0},
    {"PageTreeKidMissing",
     [](const fs::path&) { return WithObject(2, "<< /Type /Pages /Kids [9 0 R] /Count 1 /MediaBox [0 0 595 842] >>"); },
     0},
    // The page reads; a resource it would copy does not parse.
    {"ResourceThatDoesNotParse",
     [](const fs::path&) {
       return WithObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding ) >>");
     },
     1},
    {"ResourceCutOff",
     [](const fs::path&) { return WithObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica (cut"); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSources, ::testing::ValuesIn(kDamagedSources),
                         [](const ::testing::TestParamInfo<DamagedSource>& p) { return std::string(p.param.name); });

// An import refused for a damaged resource takes nothing: a later import of a sound page of
// another source is numbered and written as if the refused one had never been tried.
TEST_F(QuireImport, ARefusedImportLeavesNoObjectBehind) {
  const fs::path bad = Write("bad.pdf", WithObject(5, "<< /Type /Font /BaseFont /Helvetica ] >>"));
  const fs::path out = dir / "after.pdf";
  {
    Quire q;
    ASSERT_FALSE(q.BeginDoc(out.string()).empty());
    q.BeginPage();
    q.ImportPage(bad.string(), 1, 0, 0);
    EXPECT_EQ(q.ErrNumber(), 321);
    q.ImportPage(Named("classic").path.string(), 1, 0, 0);
    q.EndDoc();
  }
  ExpectClean(out);
  EXPECT_NE(Tool("pdftotext " + Quoted(out) + " -").find(Named("classic").text), std::string::npos);
}

}  // namespace
}  // namespace pdf::reader_test
