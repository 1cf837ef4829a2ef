// Whole documents written to files and read back with independent tools (qpdf, poppler).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../pdf_test_files.h"
#include "pdf/document/quire.h"
#include "quire_internals.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;

using test_files::ReadAll;
using test_files::RunTool;
// Builds whole documents through the writer's public calls and checks the files on two levels:
// their exact bytes (header, object order, offsets, streams) and what qpdf and poppler make of
// them as text, pixels and document information. The fixture gives the tests a folder, a fixed
// clock and a validity check. A test usually draws, calls EndDoc, asserts that no error was
// recorded and only then reads the file. Bytes that depend on the writer's internal state, such as
// the file identifier, are either read from the writer or made repeatable with a seed.
const auto& Quote = test_files::Quoted;

class QuireFile : public test_files::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The clock belongs to the class, not to one writer, so it covers every Quire a test creates.
    // The last number is the offset from UTC in minutes: 60 comes out as +01:00 in the metadata
    // and +01'00' in the information dictionary.
    Quire::SetClock([] { return QuireLocalTime{2023, 3, 9, 14, 30, 15, 60}; });
  }
  void TearDown() override {
    // Without this reset the fixed time would stay in force for later tests in the same process.
    Quire::SetClock({});
    TempDirTest::TearDown();
  }
  void ExpectValid(const fs::path& p) {
    std::string out;
    // The file must be finished before this is called. Both the exit status and the message are
    // checked, and the tool's output is printed on failure. These are EXPECT checks, so the
    // calling test goes on after a failure.
    EXPECT_EQ(RunTool("qpdf --check " + Quote(p), &out), 0) << out;
    EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
    EXPECT_EQ(RunTool("pdfinfo " + Quote(p), &out), 0) << out;
  }
  // Object numbers in the order their headers appear in the file.
  static std::vector<int> ObjectOrder(const std::string& file) {
    std::vector<int> order;
    // The number must follow a line break or the start of the file, and "obj" must end its line.
    // So "12 0 obj" is not also read as object 2, and references such as "5 0 R" do not match.
    const std::regex header("(^|\n)([0-9]+) 0 obj\n");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), header); it != std::sregex_iterator(); ++it)
      order.push_back(std::stoi((*it)[2]));
    return order;
  }
};

TEST_F(QuireFile, EmptyDocumentHasTheObjectsInOrderAndAConsistentTable) {
  Quire q;
  const fs::path path = dir / "empty.pdf";
  EXPECT_EQ(q.BeginDoc(path.string()), path.string());
  // The size is already above zero here, so it counts bytes before the document is finished; after
  // EndDoc it must equal the length of the file.
  EXPECT_GT(q.FileSize(), 0);
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string f = ReadAll(path);
  EXPECT_EQ(q.FileSize(), static_cast<std::int64_t>(f.size()));
  // The 38 bytes are 9 for the version line, 6 for the comment with four high bytes and 23 for the
  // library line. High bytes near the start are the PDF convention for marking a file as binary.
  EXPECT_EQ(f.substr(0, 38), "%PDF-1.3\n%\xFF\xFF\xFF\xFF\n% Quire Library 2017.1\n");
  // Numbers are given out in a different order from the writing: object 1 is the sixth in the
  // file. This is why the offsets in the table have to be checked one by one.
  EXPECT_EQ(ObjectOrder(f), (std::vector<int>{5, 6, 3, 2, 4, 1, 7, 8}));
  // The search includes the free entry, so it finds the table itself and not the "xref" inside
  // "startxref".
  const std::size_t xref = f.rfind("xref\n0 9\n0000000000 65535 f\r\n");
  ASSERT_NE(xref, std::string::npos);
  for (int n = 1; n <= 8; ++n) {
    // "xref\n0 9\n" takes 9 bytes and the free entry 20, which gives 29. Each entry is exactly 20
    // bytes, so the one for object 3 starts at xref + 69.
    const std::string entry = f.substr(xref + 29 + 20 * (n - 1), 20);
    EXPECT_EQ(entry.substr(10), " 00000 n\r\n");
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(f.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0) << n;
  }
  EXPECT_NE(f.find("trailer\n<< /Size 9 /Info 8 0 R /Root 7 0 R\n"), std::string::npos);
  EXPECT_NE(f.find("startxref\n" + std::to_string(xref) + "\n%%EOF\n"), std::string::npos);
  // The match holds iterators into `f`, so `f` must stay unchanged as long as `id` is used.
  const std::smatch id = [&] {
    std::smatch m;
    std::regex_search(f, m, std::regex("/ID \\[<([0-9A-F]{32})><([0-9A-F]{32})>\\] \n"));
    return m;
  }();
  // A match has three parts, the whole and two groups. This has to stop the test when nothing
  // matched, because two unmatched groups would compare equal on the next line.
  ASSERT_EQ(id.size(), 3u);
  EXPECT_EQ(id[1], id[2]);
  ExpectValid(path);
  std::string info;
  RunTool("pdfinfo " + Quote(path), &info);
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("596 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version:     1.3"), std::string::npos) << info;
}

TEST_F(QuireFile, OnePageOneLineMatchesByteForByte) {
  Quire q;
  const fs::path path = dir / "line.pdf";
  q.BeginDoc(path.string());
  q.SetFont("Courier New", 10, 0, 0);
  q.BeginPage();
  q.DrawText(100, 50, "Hello");
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string f = ReadAll(path);
  // The prefix of resource names is taken from the writer's internals, as is the file identifier
  // further down, so the expected text can be built without fixing either value.
  const std::string p = ResourcePrefix(q);

  // The expected file, object by object, with the offsets it implies.
  std::string e = "%PDF-1.3\n%\xFF\xFF\xFF\xFF\n% Quire Library 2017.1\n";
  // Indexed by object number. Slot 0 stays unused because entry 0 of the table is the free one.
  std::vector<std::size_t> offsets(10);
  // Notes the current length as the object's offset before appending it, so the calls below must
  // follow the order of the objects in the file, not their numbers.
  auto object = [&](int n, const std::string& body) {
    offsets[static_cast<std::size_t>(n)] = e.size();
    e += std::to_string(n) + " 0 obj\n" + body + "endobj\n";
  };
  std::string widths = "/Widths [";
  // There are 224 widths, with a break after every sixteenth: the first after code 47, the last
  // after 255. Each is 600 thousandths of the font size, so a character at size 10 is 6 points
  // wide.
  for (int c = 32; c <= 255; ++c) widths += std::string("600 ") + ((c & 15) == 15 ? "\r" : "");
  object(4, "<< /Type /Font /Subtype /Type1 /Name /" + p + "CourierNew /BaseFont /CourierNew "
            "/FirstChar 32 /LastChar 255\n/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding  >>\n" +
            widths + "]\r >>\n");
  // The first matrix turns the page over, so y counts down from the top: 50 here is 842 - 50 = 792
  // in PDF's own coordinates. The text matrix flips back, or the letters would stand on their
  // heads.
  const std::string content = "1 0 0 -1 0 842 cm \r\r0 0 0 rg\rBT\r/" + p +
                              "CourierNew 10 Tf \r1 0 0 -1 100 50 Tm\r(Hello) Tj\rET\r1 1 1 rg";
  // The length counts the content alone; the line breaks after "stream" and before "endstream" are
  // left out of it.
  object(6, "<<\n/Length " + std::to_string(content.size()) + " >>\rstream\n" + content + "\nendstream\n");
  const std::size_t xmpAt = f.find("<?xpacket begin");
  // 19 is the length of the closing marker, so the packet is taken with it included.
  const std::size_t xmpEnd = f.find("<?xpacket end='r'?>") + 19;
  ASSERT_NE(xmpAt, std::string::npos);
  // The packet is copied from the file under test, so this comparison covers its position, framing
  // and stated length, but not its text.
  const std::string xmp = f.substr(xmpAt, xmpEnd - xmpAt);
  object(7, "<< /Type /Metadata /Subtype /XML\n/Length " + std::to_string(xmp.size()) + " >>\rstream\n" + xmp +
                "\nendstream\n");
  const std::string res = "<< /Font <<\r/" + p + "CourierNew 4 0 R >>\r/ProcSet [/PDF /Text]\r";
  object(3, res + ">>\n");
  object(2, res + ">>\n");
  object(5, "<< /Type /Page /Contents 6 0 R \n/Parent 1 0 R \r/MediaBox [0 0 596 842]\r"
            "/CropBox [0 0 596 842]\r/BleedBox [0 0 596 842]\r/Resources 2 0 R>>\n");
  object(1, "<<\r/Type /Pages /Count 1\r/Kids [5 0 R ] \r>>\n");
  object(8, "<< /Type /Catalog\r/Pages 1 0 R\n/Metadata 7 0 R\n/ViewerPreferences <<  >>\n>>\n");
  object(9, "<<\r/Title (\\(senza titolo\\))\r/Author ()\r/Creator (movara)\r/Producer (Quire Library 2017.1)\r"
            "/CreationDate (D:20230309143015+01'00')\r/Subject ()\r/Keywords ()\r>>\n");
  // Taken after the last object, because this is the offset that startxref has to give.
  const std::size_t xref = e.size();
  e += "xref\n0 10\n0000000000 65535 f\r\n";
  for (int n = 1; n <= 9; ++n) {
    std::string o = std::to_string(offsets[static_cast<std::size_t>(n)]);
    // Offsets are padded to ten digits: 15 becomes 0000000015. Any other width would break the
    // fixed 20-byte entries.
    e += std::string(10 - o.size(), '0') + o + " 00000 n\r\n";
  }
  std::string id;
  // The bytes are read as unsigned because a negative char would give a negative index: 0xE8 must
  // become "E8".
  for (unsigned char c : FileId(q)) {
    static const char* d = "0123456789ABCDEF";
    id += d[c >> 4];
    id += d[c & 15];
  }
  e += "trailer\n<< /Size 10 /Info 9 0 R /Root 8 0 R\n/ID [<" + id + "><" + id + ">] \n>>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  EXPECT_EQ(f, e);

  ExpectValid(path);
  std::string bbox;
  ASSERT_EQ(RunTool("pdftotext -bbox " + Quote(path) + " -", &bbox), 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(bbox, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                    "yMax=\"([0-9.]+)\">Hello<")))
      << bbox;
  EXPECT_NEAR(std::stod(m[1]), 100, 0.5);
  EXPECT_NEAR(std::stod(m[3]), 130, 0.5);  // five characters of 6 points
  // Poppler measures from the top of the page, so the baseline at 50 must lie between the top and
  // bottom of the word's box, with less than 4 points below it.
  EXPECT_LT(std::stod(m[2]), 50);
  EXPECT_GE(std::stod(m[4]), 50);
  EXPECT_LT(std::stod(m[4]), 54);
}

// Reads one pixel of a binary PPM made by pdftoppm.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  // Expects the header pdftoppm writes: the magic, width, height and maximum value, with one byte
  // per colour channel after it.
  explicit Ppm(const std::string& data) {
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Skipping all whitespace
    // here would swallow a first pixel whose value happened to be a space or a line break.
    in.get();
    pixels = data.substr(static_cast<std::size_t>(in.tellg()));
  }
  // Rows run from the top, three bytes to a pixel: in an image 596 wide, pixel (2, 1) starts at
  // (596 + 2) * 3 = 1794. The position must lie inside the image, since it is not checked. Without
  // the unsigned casts 255 would come back as -1.
  std::array<int, 3> At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
  }
};

TEST_F(QuireFile, FilledRectanglesLandInTheirColourOnBothPages) {
  Quire q;
  const fs::path path = dir / "draw.pdf";
  q.BeginDoc(path.string());
  // These margins move the drawing 20 points right and 30 down, which is why every pixel position
  // below adds 20 and 30.
  q.SetMargins(20, 0, 30, 0, false);
  q.BeginPage();
  q.SetColorFill("Red");
  q.DrawRect(100, 100, 50, 40, 5);
  q.SetColorFill("#0000FF");
  q.SetColorLine("Lime");
  q.SetLineWidth(6);
  q.BeginPage();
  // No colour set on this page: the blue fill and the green 6-point stroke still hold.
  q.DrawRect(300, 400, 50, 40, 4);
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  ExpectValid(path);
  const fs::path prefix = dir / "page";
  // At 72 dots per inch one pixel is one point, so drawing coordinates can be used directly as
  // pixel positions.
  ASSERT_EQ(RunTool("pdftoppm -r 72 " + Quote(path) + " " + Quote(prefix)), 0);
  const Ppm one(ReadAll(dir / "page-1.ppm"));
  const Ppm two(ReadAll(dir / "page-2.ppm"));
  ASSERT_EQ(one.width, 596);
  // The rectangle covers x from 100 to 150 and y from 100 to 140. The point (125, 120) is inside,
  // (95, 120) is to its left and (125, 145) is below it.
  EXPECT_EQ(one.At(20 + 125, 30 + 120), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(one.At(20 + 95, 30 + 120), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(one.At(20 + 125, 30 + 145), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(two.At(20 + 325, 30 + 420), (std::array<int, 3>{0, 0, 255}));
  // A 6-point stroke centred on x = 300 covers 297 to 303, so 299 is green and 290 is still paper.
  EXPECT_EQ(two.At(20 + 299, 30 + 420), (std::array<int, 3>{0, 255, 0}));  // inside the wide stroke
  EXPECT_EQ(two.At(20 + 290, 30 + 420), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(QuireFile, CellsLeftUnpaintedAreNotFilledByALaterShape) {
  Quire q;
  const fs::path path = dir / "cells.pdf";
  q.BeginDoc(path.string());
  q.BeginPage();
  q.SetFont("Arial", 10);
  // The two cells span x from 50 to 150 and from 150 to 250, and y from 50 to 70, so the sample
  // points at 140 and 240 fall near their right edges, clear of the words.
  q.BeginTable(50, 50, 20, 100, 100);
  for (std::int32_t col = 1; col <= 2; ++col) {
    const auto cell = q.TableCell(1, col);  // default options: the frame is left unpainted
    q.DrawText(cell[0] + 2, cell[1] + 12, "cella");
  }
  q.EndTable();
  q.SetColorFill("#FFFF00");
  // In PDF a fill paints the whole current path. If the frames of the cells were still part of it,
  // this rectangle would turn them yellow too.
  q.DrawRect(50, 200, 100, 20, 5);
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  ExpectValid(path);
  const fs::path prefix = dir / "cells";
  ASSERT_EQ(RunTool("pdftoppm -r 72 " + Quote(path) + " " + Quote(prefix)), 0);
  const Ppm page(ReadAll(dir / "cells-1.ppm"));
  EXPECT_EQ(page.At(140, 65), (std::array<int, 3>{255, 255, 255}));  // inside cell 1, beside its text
  EXPECT_EQ(page.At(240, 65), (std::array<int, 3>{255, 255, 255}));  // inside cell 2
  EXPECT_EQ(page.At(100, 210), (std::array<int, 3>{255, 255, 0}));
}

TEST_F(QuireFile, MillimetreMarginsAndClipping) {
  Quire q;
  const fs::path path = dir / "mm.pdf";
  q.SetScale(2);
  q.SetMargins(10, 10, 20, 20);
  // 596 points are 210.26 mm; less 10 mm on each side, 190.26 mm remain.
  EXPECT_NEAR(q.GetPageWidth(true), 190.26, 0.01);
  q.BeginDoc(path.string());
  q.EndDoc();
  const std::string f = ReadAll(path);
  // 10 mm are 28.346 points and 20 mm are 56.693. The origin is therefore at 842 - 56.693 =
  // 785.307, and the clip rectangle measures 596 - 56.693 = 539.307 by 842 - 113.386 = 728.614.
  EXPECT_NE(f.find("stream\n1 0 0 -1 28.346 785.307 cm \r0 0 539.307 728.614 re W n\r"), std::string::npos);
  ExpectValid(path);
}

TEST_F(QuireFile, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  Quire q;
  const fs::path path = dir / "missing" / "x.pdf";
  // The parent folder does not exist and must not be created; the failure shows as an empty return
  // value together with the recorded error.
  EXPECT_EQ(q.BeginDoc(path.string()), "");
  EXPECT_EQ(q.ErrNumber(), 76);
  EXPECT_EQ(q.ErrSource(), "Quire.BeginDoc");
  EXPECT_EQ(q.ErrDescription(), "Percorso non trovato - " + path.string());
  // A caller may carry on after the failure. These calls must neither crash nor create a file, and
  // by the end error 91 has replaced 76.
  q.SetFont("Arial");
  q.BeginPage();
  q.DrawRect(0, 0, 10, 10);
  q.SetAlpha(50);
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 91);
  EXPECT_FALSE(q.OpenDoc());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(q.FileSize(), 0);
}

TEST_F(QuireFile, AnUnfinishedDocumentLeavesTheOldFileAndNoLitter) {
  const fs::path path = dir / "770.pdf";
  { std::ofstream(path) << "old"; }
  {
    // Covers both ways of leaving a document unfinished: an explicit Abort, and destruction in the
    // middle of a page. In both the target keeps its old content, so it must not be touched before
    // EndDoc.
    Quire q;
    q.BeginDoc(path.string());
    q.BeginPage();
    q.DrawRect(0, 0, 10, 10);
    EXPECT_FALSE(q.OpenDoc());  // not finished
    q.Abort();
    EXPECT_EQ(ReadAll(path), "old");
    q.BeginDoc(path.string());
    q.BeginPage();
  }  // destroyed while writing
  EXPECT_EQ(ReadAll(path), "old");
  // The folder must hold exactly one entry, the target itself, so a working file left behind would
  // fail this.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  Quire q;
  q.BeginDoc(path.string());
  q.EndDoc();
  EXPECT_EQ(ReadAll(path).substr(0, 8), "%PDF-1.3");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(QuireFile, DefaultNameIsANewFileOfItsOwnInTheTemporaryFolder) {
  Quire a, b;
  const std::string pa = a.BeginDoc();
  // Both documents are open at the same time, so the second name has to avoid the first even
  // though neither has been finished.
  const std::string pb = b.BeginDoc();
  EXPECT_TRUE(std::regex_match(pa, std::regex(".*/~[0-9A-F]{6}\\.pdf"))) << pa;
  EXPECT_EQ(fs::path(pa).parent_path(), dir);
  EXPECT_NE(pa, pb);
  a.EndDoc();
  b.EndDoc();
  ExpectValid(pa);
  ExpectValid(pb);
  // Compares everything from the identifier to the end of the file. If "/ID" were missing, substr
  // would throw and the test would fail instead of passing quietly.
  EXPECT_NE(ReadAll(pa).substr(ReadAll(pa).find("/ID")), ReadAll(pb).substr(ReadAll(pb).find("/ID")));
}

TEST_F(QuireFile, MetadataIsEscapedUtf8AndDatedWithTheOffset) {
  Quire q;
  const fs::path path = dir / "meta.pdf";
  // \xE8 is a single-byte e with a grave accent, which must come out as the UTF-8 pair C3 A8.
  q.SetDocProperty("Conti & <Soci> \xE8 \"q\"", "Modello 770", "Ufficio");
  q.BeginDoc(path.string());
  q.EndDoc();
  ExpectValid(path);
  std::string meta;
  ASSERT_EQ(RunTool("pdfinfo -meta " + Quote(path), &meta), 0);
  EXPECT_NE(meta.find("Conti &amp; &lt;Soci&gt; \xC3\xA8 &quot;q&quot;"), std::string::npos) << meta;
  EXPECT_NE(meta.find("<xap:CreateDate>2023-03-09T14:30:15+01:00</xap:CreateDate>"), std::string::npos);
  const fs::path xml = dir / "meta.xml";
  { std::ofstream(xml, std::ios::binary) << meta; }
  std::string out;
  // Parses the packet with an independent XML reader, which catches bad escaping that the text
  // searches above would not notice.
  EXPECT_EQ(RunTool("python3 -c \"import sys,xml.dom.minidom as m; m.parse(sys.argv[1])\" " + Quote(xml), &out), 0) << out;
  std::string info;
  RunTool("pdfinfo " + Quote(path), &info);
  // The information dictionary is not XML, so here the same title must appear without entities.
  EXPECT_NE(info.find("Conti & <Soci> \xC3\xA8"), std::string::npos) << info;
}

TEST_F(QuireFile, PreferencesAndTransparencyRaiseTheVersion) {
  Quire q;
  const fs::path path = dir / "v14.pdf";
  // The sum sets two flags, which appear in the catalog as /OneColumn and /DisplayDocTitle.
  q.SetViewerPreferences(16384 + 256);
  q.BeginDoc(path.string());
  q.EndDoc();
  const std::string f = ReadAll(path);
  EXPECT_EQ(f.substr(0, 9), "%PDF-1.4\n");
  EXPECT_NE(f.find("/PageLayout /OneColumn\r/ViewerPreferences << /DisplayDocTitle true  >>\n"),
            std::string::npos);
  ExpectValid(path);
}

TEST_F(QuireFile, PagesInsertSwapReopenAndCarryTheirObjects) {
  Quire q;
  const fs::path path = dir / "pages.pdf";
  q.BeginDoc(path.string());
  q.SetFont("Courier", 12, 1);
  q.SetDocProperty("Prova");
  q.BeginObject("logo", 7);  // placed at the start of every page
  q.SetColorFill("Navy");
  q.DrawCircle(20, 20, 10, 4);
  q.EndObject();
  q.AddGradient("shade", 1, "Red", "Blue", 0, 0, 100, 100, 0, 50, true);
  q.BeginTiling("dots", 0, 0, 10, 10, 10, 10, 1);
  q.SetColorFill("Red");  // silent in an uncoloured cell
  q.DrawCircle(5, 5, 2, 5);
  q.EndTiling();
  for (const char* text : {"UNO", "DUE", "TRE"}) {
    q.BeginPage();
    // Each page carries its own word, so the order of the pages can be read back from the
    // extracted text after the insertion and the swap.
    q.DrawText(100, 100, text);
    q.DrawObject("stamp");  // defined only later
  }
  q.EndPage();
  q.BeginObject("stamp");
  q.DrawLine(0, 0, 50, 50);
  q.EndObject();
  // Inserts before the present page 2, which gives UNO, NUOVA, DUE, TRE.
  q.BeginPage(2);
  q.SetLabel(2);
  q.DrawText(100, 100, "NUOVA");
  q.SetColorFill("shade");
  q.DrawRect(100, 200, 100, 100, 5);
  // The uncoloured tiling takes its colour here, after the bar; the red set inside its cell has no
  // effect.
  q.SetColorFill("dots|#FF0000");
  q.DrawRect(100, 350, 100, 100, 5);
  q.SetAlpha(40);
  q.SetBlend(3);
  q.BeginSpace(10, 10, 1, 1, 30);
  q.DrawText(0, 0, "ruotato");
  q.EndPage();  // the open space closes with its page
  q.BeginOnPage(1);
  q.SetLabel(1);  // an earlier page than the range before: ranges come out sorted
  q.DrawText(100, 140, "AGGIUNTA");
  q.EndOnPage();
  q.AddBookmark("Capitolo", 1, 4, 0, 0, 150);
  // Turns UNO, NUOVA, DUE, TRE into UNO, NUOVA, TRE, DUE. The page begun just before EndDoc is
  // added at the end as the fifth.
  q.SwapPages(3, 4);
  q.SetPageTransition(13);
  q.SetPageView(3);
  q.BeginPage();
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  ExpectValid(path);
  const std::string f = ReadAll(path);
  // All the calls of this document come after BeginDoc, yet the first line must name 1.4, so the
  // version cannot be fixed when writing starts.
  EXPECT_EQ(f.substr(0, 9), "%PDF-1.4\n");
  EXPECT_EQ(f.find("##"), std::string::npos);
  // PDF counts pages from 0 in this table, so the label set on page 1 is under 0 and the one on
  // page 2 under 1.
  EXPECT_NE(f.find("/PageLabels << /Nums [ 0 <<  /S /D >> 1 <<  /S /R >>  ] >>"), std::string::npos) << f.substr(f.find("/PageLabels"), 60);
  std::string text;
  ASSERT_EQ(RunTool("pdftotext -layout " + Quote(path) + " -", &text), 0);
  const std::vector<std::string> pages = internal::SplitText(text, "\f");
  // pdftotext ends every page with a form feed, so splitting may yield an extra empty part after
  // the fifth page.
  ASSERT_GE(pages.size(), 5u);
  EXPECT_NE(pages[0].find("UNO"), std::string::npos);
  EXPECT_NE(pages[0].find("AGGIUNTA"), std::string::npos);
  EXPECT_NE(pages[1].find("NUOVA"), std::string::npos);
  EXPECT_NE(pages[2].find("TRE"), std::string::npos);  // swapped with page 4
  EXPECT_NE(pages[3].find("DUE"), std::string::npos);
  std::string info;
  RunTool("pdfinfo " + Quote(path), &info);
  EXPECT_NE(info.find("Pages:           5"), std::string::npos) << info;
}

TEST_F(QuireFile, ASecondDocumentNeedsAbortAndIsWholeAfterIt) {
  const fs::path first = dir / "uno.pdf", second = dir / "due.pdf";
  Quire q;
  q.BeginDoc(first.string());
  q.SetFont("Arial", 12);
  q.BeginPage();
  q.DrawText(50, 50, "UNO");
  EXPECT_EQ(q.BeginDoc(second.string()), "");  // while writing: refused, the open one goes on
  EXPECT_EQ(q.ErrNumber(), 5);
  EXPECT_EQ(q.ErrSource(), "Quire.BeginDoc");
  q.DrawText(50, 80, "ANCORA");
  q.EndDoc();
  // EndDoc alone does not make the writer ready for another document; Abort is needed even after a
  // clean finish.
  EXPECT_EQ(q.BeginDoc(second.string()), "");  // finished, not reset: refused
  EXPECT_FALSE(fs::exists(second));
  ExpectValid(first);
  std::string text;
  RunTool("pdftotext " + Quote(first) + " -", &text);
  EXPECT_NE(text.find("ANCORA"), std::string::npos) << text;

  q.Abort();
  EXPECT_EQ(q.BeginDoc(second.string()), second.string());
  // The font is chosen again because the reset drops it. The pdffonts check below shows that the
  // second file gets its own entry for it.
  q.SetFont("Arial", 12);
  q.BeginPage();
  q.DrawText(50, 50, "DUE");
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  ExpectValid(second);
  std::string out;
  RunTool("pdffonts " + Quote(second), &out);
  EXPECT_NE(out.find("Arial "), std::string::npos) << out;
  RunTool("pdfinfo " + Quote(second), &out);
  EXPECT_NE(out.find("Pages:           1\n"), std::string::npos) << out;
}

// Nothing a document builds (pages, fonts, images, objects, outlines, links, fields, layers,
// scripts, sources and their import marks, filters, encryption, settings) outlives its Abort:
// with the same draws of the generator, the next document is the one a fresh writer writes.
TEST_F(QuireFile, TheDocumentAfterAnAbortedOneIsTheDocumentOfAFreshWriter) {
  const fs::path source = dir / "fonte.pdf";
  {
    // The source is made by a separate writer, so that neither of the two being compared has any
    // history from producing it.
    Quire s;
    s.BeginDoc(source.string());
    s.SetFont("Arial", 12);
    s.BeginPage();
    s.DrawText(50, 50, "FONTE");
    s.EndDoc();
    ASSERT_EQ(s.ErrNumber(), 0) << s.ErrDescription();
  }
  auto write = [&](Quire& q, const fs::path& path) {
    // Both writers go through this same sequence: seed, abort, begin. The identifiers and other
    // random draws are then equal, and any difference in the files comes from state that was left
    // over.
    SeedRandom(q, 41);
    q.Abort();
    q.BeginDoc(path.string());
    q.SetFont("Arial", 12);
    q.BeginPage();
    q.DrawText(50, 50, "DOPO");
    q.DrawRect(20, 20, 100, 40, 1);
    q.AddBookmark("Capitolo");
    // The lengths are given explicitly because the data starts with a zero byte, where a plain C
    // string would end. The four bytes are the 2 by 2 pixels, the six bytes two RGB colours.
    q.AddImagePattern("PUNTI", 2, 2, std::string("\x00\x01\x01\x00", 4), std::string("\x00\x00\x00\xFF\xFF\xFF", 6));
    q.DrawImage("PUNTI", 30, 30, 10, 10);
    q.ImportPage(source.string(), 1, 0, 100, 100);
    q.EndDoc();
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  };
  Quire fresh;
  write(fresh, dir / "nuovo.pdf");

  Quire reused;
  // Settings made before BeginDoc are covered as well: each one differs from what a fresh writer
  // would use, so one that outlived the Abort could show up in the comparison.
  reused.SetCompression(1, 1, 1);
  reused.SetProtection(4096, "o", "u");
  reused.SetDocProperty("Altro", "Oggetto", "Autore");
  reused.SetScale(2);
  reused.SetPaperSize(1);
  reused.SetMargins(5, 5, 5, 5);
  reused.SetPrecision(5);
  reused.SetViewerPreferences(4);
  reused.SetLabel(1, "A-", 3);
  reused.BeginDoc((dir / "mezzo.pdf").string());
  reused.BeginObject("OGG", 7);  // drawn on every page
  reused.DrawCircle(5, 5, 3, 1);
  reused.EndObject();
  reused.OnDocEvent(0, "app.alert('x');");
  reused.SetFont("Times", 20, 1);
  reused.BeginPage();
  reused.SetColorFill("#FF0000");
  reused.SetAlpha(50);
  reused.DrawText(10, 10, "PRIMA");
  // Uses the same image name as the later document, so an entry kept from here would collide with
  // the new one.
  reused.AddImagePattern("PUNTI", 2, 2, std::string("\x00\x01\x01\x00", 4), std::string("\x00\x00\x00\xFF\xFF\xFF", 6));
  reused.DrawImage("PUNTI", 30, 30, 10, 10);
  reused.DrawField("campo", 0, 10, 60, 50, 20, "valore");
  reused.DrawRect(10, 90, 50, 10);
  reused.LinkTo("http://esempio.invalid/");
  reused.DefineRef("QUI");
  reused.AddBookmark("Prima");
  reused.ImportPage(source.string(), 1, 0, 100, 100);
  reused.EndPage();
  reused.BeginPage();
  reused.BeginLayer("STRATO");
  reused.BeginSpace(10, 10);
  reused.DrawLine(0, 0, 10, 10);
  // Handed over with a page, a layer and a space still open, so Abort has to discard half-finished
  // structures as well as completed ones.
  write(reused, dir / "riusato.pdf");

  // Compares every byte, dates and identifiers included, so it also relies on the fixture's fixed
  // clock.
  EXPECT_EQ(ReadAll(dir / "riusato.pdf"), ReadAll(dir / "nuovo.pdf"));
  ExpectValid(dir / "riusato.pdf");
}

TEST_F(QuireFile, APageSwappedWhileOpenKeepsItsPlaceAndItsContent) {
  struct Case {
    bool reopen;  // the open page is an ended page reopened, or a new one
    std::int32_t first, second;
    // The expected text of each page in file order, joined by bars.
    const char* order;
  };
  // In the first case the pages are UNO, DUE and an open empty third. Swapping 1 and 3 puts the
  // open page first, and CIAO, drawn afterwards, lands there: CIAO|DUE|UNO. In the last, page 2 is
  // reopened and moved to the front, so DUE keeps its text and gains CIAO.
  for (const Case& c : {Case{false, 1, 3, "CIAO|DUE|UNO"}, Case{false, 3, 2, "UNO|CIAO|DUE"},
                        Case{true, 2, 1, "DUE CIAO|UNO|TRE"}}) {
    Quire q;
    const fs::path path = dir / "swap.pdf";
    q.BeginDoc(path.string());
    q.SetFont("CourierNew", 12);
    q.BeginPage();
    q.DrawText(50, 50, "UNO");
    q.BeginPage();
    q.DrawText(50, 50, "DUE");
    if (c.reopen) {
      q.BeginPage();
      q.DrawText(50, 50, "TRE");
      q.BeginOnPage(2);
    } else {
      q.BeginPage();
    }
    q.SwapPages(c.first, c.second);
    // Drawn after the swap, so it must follow the open page to its new place and not go to the
    // page that now has its old number.
    q.DrawText(50, 80, "CIAO");
    q.EndDoc();
    ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    ExpectValid(path);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext " + Quote(path) + " -", &text), 0);
    std::string order;
    // Each page is taken by copy because its text is tidied in place: line breaks become spaces
    // and the ends are trimmed.
    for (std::string page : internal::SplitText(text, "\f")) {
      for (char& ch : page)
        if (ch == '\n') ch = ' ';
      while (!page.empty() && page.back() == ' ') page.pop_back();
      while (!page.empty() && page.front() == ' ') page.erase(0, 1);
      // Drops the empty part after the last form feed. A blank page would be dropped as well, so
      // the expected strings list only pages with text.
      if (page.empty()) continue;
      // Runs of spaces shrink to one, so DUE and CIAO on separate lines read as "DUE CIAO" however
      // many breaks poppler puts between them.
      std::string squeezed;
      for (char ch : page)
        if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
      order += (order.empty() ? "" : "|") + squeezed;
    }
    EXPECT_EQ(order, c.order) << c.first << "," << c.second;
  }
}

}  // namespace
}  // namespace pdf
