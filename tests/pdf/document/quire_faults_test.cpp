// Inputs that once crashed the writer or made a file that readers refuse while no error was
// recorded: each is refused with an error, writes nothing for its call, and every file
// written still passes qpdf --check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pdf/document/quire.h"
#include "quire_internals.h"
#include "pdf/text/text_support.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;
using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunTool;

// Feeds Quire arguments it has to refuse and checks, right after the call, the error number, the
// error source and that the pending content is the same as before. Each draw callback runs inside
// Write, which finishes the document, has it checked and returns its bytes, so a test can then
// search the file for traces of the refused call. A few tests keep their own Quire instead,
// because they care about what is left in the folder. The parameterized suites run one body over a
// table of cases; lastPath hands the finished file to outside tools.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The font has to be installed: one test expects AddFont to succeed with it, and in the refusals
// it ensures that only the family name can be at fault.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The Write here hides the inherited one and returns the bytes of the file instead of its path.
// The path stays in lastPath, which the next call overwrites.
class QuireFaults : public text_test::TextTest {
 protected:
  // Writes a one-page document drawn by `draw` (qpdf must accept it) and returns its bytes.
  std::string Write(const std::function<void(Quire&)>& draw) {
    // Without the qualifier this call would find the Write of this class and recurse without end.
    lastPath = TextTest::Write(draw);
    return ReadAll(lastPath);
  }
  // The files left in the test's folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator gives entries in no set order, so they are sorted to compare with a
    // literal list. Folders are listed along with files.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path lastPath;
};

// --- crashes

struct CellCase {
  std::int32_t row, col, rowSpan, colSpan;
};

class TableCellOutside : public QuireFaults, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TableCellOutside, FailsWithError9AndDrawsNothing) {
  const CellCase c = GetParam();
  Write([&](Quire& q) {
    // The table starts at (10, 10) with rows 5 high and two columns, 30 and 40 wide. Rows and
    // columns count from 1.
    q.BeginTable(10, 10, 5, 30, 40);
    q.TableCell(2, 1);
    // Taken after a valid cell, so the comparison below sees only what the refused call might add.
    const std::string before = PendingContent(q);
    const std::array<float, 4> r = q.TableCell(c.row, c.col, c.rowSpan, c.colSpan, 0);
    EXPECT_EQ(q.ErrNumber(), 9);
    EXPECT_EQ(q.ErrSource(), "Quire.TableCell");
    EXPECT_EQ(r, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(PendingContent(q), before);
    q.EndTable();
  });
}

// Row 1 with a span of -5 would end at 1 - 5 = -4, above the table, and column 1 with -5 does the
// same to the left. Rows 5 and 4 with negative spans start below the two rows made so far. Column
// 0 lies before the first column, and the huge row and span try values far beyond any real table.
INSTANTIATE_TEST_SUITE_P(Table, TableCellOutside,
                         ::testing::Values(CellCase{5, 1, -3, 1}, CellCase{4, 1, -1, 1},
                                           CellCase{1, 1, -5, 1}, CellCase{40, 2, -2147483647, 1},
                                           CellCase{1, 1, 1, -5}, CellCase{0, 1, 1, 1},
                                           CellCase{2000000, 1, 1, 1}));

TEST_F(QuireFaults, TableCellWithANegativeSpanInsideTheRowsStillDraws) {
  // A span that reaches back over rows already made names a cell, as its edges exist.
  Write([](Quire& q) {
    q.BeginTable(10, 10, 5, 30, 40);
    // This makes the rows down to row 3 exist, which the next call depends on.
    q.TableCell(3, 1);
    const std::array<float, 4> r = q.TableCell(3, 1, 0);
    EXPECT_EQ(q.ErrNumber(), 0);
    // Row 3 starts at 10 + 2 * 5 = 20. A span of 0 gives a height of 0, and the width is that of
    // the first column.
    EXPECT_EQ(r, (std::array<float, 4>{10, 20, 30, 0}));
    q.EndTable();
  });
}

TEST_F(QuireFaults, AddFontRefusesWhatIsNotARegularFileAndLeavesNothingBehind) {
  const fs::path folder = dir / "fonts";
  fs::create_directory(folder);
  const fs::path fifo = dir / "pipe.ttf";
  // Opening a FIFO for reading normally waits for a writer, so an AddFont that opened this path
  // before looking at its type could hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder.string(), fifo.string(), std::string("/dev/null")}) {
    // A new Quire for each path, so that an error left by the previous one cannot satisfy the
    // checks.
    Quire q;
    const fs::path pdf = dir / "out.pdf";
    q.BeginDoc(pdf.string());
    EXPECT_EQ(q.AddFont(path), "") << path;
    EXPECT_EQ(q.ErrNumber(), 321) << path;
    EXPECT_EQ(q.ErrSource(), "Quire.AddFont");
    EXPECT_NE(q.ErrDescription().find(path), std::string::npos);
    q.EndDoc();
    EXPECT_EQ(q.ErrNumber(), 321);  // the document itself finished
    std::string out;
    EXPECT_EQ(test_files::QpdfCheck(pdf, &out), 0) << out;
    EXPECT_EQ(Files(), (std::vector<std::string>{"fonts", "out.pdf", "pipe.ttf"})) << path;
    // Removed so that the next pass starts from the same folder and can expect the same list.
    fs::remove(pdf);
  }
  {
    // A document dropped after the refusal leaves no temporary file either.
    Quire q;
    q.BeginDoc((dir / "dropped.pdf").string());
    q.AddFont(folder.string());
  }
  // Checked after the block has closed, when the destructor of the unfinished Quire has already
  // run.
  EXPECT_EQ(Files(), (std::vector<std::string>{"fonts", "pipe.ttf"}));
}

// --- invalid files with no error

TEST_F(QuireFaults, APatternNameStillBeingRecordedIsTaken) {
  const std::string f = Write([](Quire& q) {
    // The name counts as taken from here on, not only once EndTiling has completed the pattern.
    q.BeginTiling("T1", 0, 0, 10, 10, 10, 10);
    q.DrawRect(0, 0, 5, 5, 4);
    q.AddGradient("T1", 0, "#FF0000", "#0000FF", 0, 0, 100, 0);
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_EQ(q.ErrSource(), "Quire.AddGradient");
    q.EndTiling();
    q.AddGradient("T1", 0, "#FF0000", "#0000FF", 0, 0, 100, 0);  // after it: a duplicate as ever
    EXPECT_EQ(q.ErrSource(), "Quire.AddGradient");
    // The name must still lead to the tiling after both refusals, which the counts below confirm.
    q.SetColorFill("T1");
    q.DrawRect(0, 0, 100, 100, 5);
  });
  // The space after the name keeps longer names that begin with T1 out of the count.
  EXPECT_EQ(Count(f, "+T1 "), 2u);  // one resource entry, one use
  EXPECT_EQ(Count(f, "/ShadingType"), 0u);
}

TEST_F(QuireFaults, ATilingStepOfZeroIsRefused) {
  const std::string f = Write([](Quire& q) {
    // The last two arguments are the horizontal and vertical steps. Each is tried as zero in turn,
    // with the other left valid.
    q.BeginTiling("Z", 0, 0, 10, 10, 0, 10);
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_EQ(q.ErrSource(), "Quire.BeginTiling");
    q.DrawRect(0, 0, 5, 5);  // drawn on the page: no pattern was begun
    // Nothing was begun, so this must not disturb the page content; the check of the finished file
    // would show it.
    q.EndTiling();
    q.BeginTiling("Y", 0, 0, 10, 10, 10, 0);
    EXPECT_EQ(q.ErrSource(), "Quire.BeginTiling");
  });
  EXPECT_EQ(Count(f, "/PatternType 1"), 0u);
}

struct FamilyCase {
  std::string family;
  bool viaAddFont;
};

class FamilyNames : public QuireFaults, public ::testing::WithParamInterface<FamilyCase> {};

// The refused call sits between two uses of bold Arial. The text width before and after must
// agree, so a refusal cannot have replaced or altered a font already in use.
TEST_P(FamilyNames, ThatCannotBeWrittenOrCouldMeetAGeneratedNameAreRefused) {
  const FamilyCase c = GetParam();
  const std::string f = Write([&](Quire& q) {
    // Sets up a font with 238 as its fourth argument, so that the family "CourierNew-238" in the
    // table has a generated name it could collide with.
    q.SetFont("CourierNew", 10, 0, 238);
    q.SetFont("Arial", 10, 1);
    const float boldWidth = q.GetTextWidth("Wide words");
    if (c.viaAddFont) {
      EXPECT_EQ(q.AddFont(kDejaVu, c.family), "");
      EXPECT_EQ(q.ErrSource(), "Quire.AddFont");
    } else {
      q.SetFont(c.family);
      EXPECT_EQ(q.ErrSource(), "Quire.SetFont");
    }
    EXPECT_EQ(q.ErrNumber(), 5);
    q.SetFont("Arial", 10, 1);
    EXPECT_EQ(q.GetTextWidth("Wide words"), boldWidth);
    q.DrawText(10, 10, "Wide words");
  });
  // A zero byte inside a PDF name would be written as the escape #00.
  EXPECT_EQ(f.find("#00"), std::string::npos);
  // The two are CourierNew and bold Arial. The trailing space keeps /FontDescriptor objects from
  // matching.
  EXPECT_EQ(Count(f, "/Type /Font "), 2u);
}

// The strings with a zero byte are built with an explicit length, since a plain literal would end
// at that byte and the case would test an ordinary name.
INSTANTIATE_TEST_SUITE_P(Table, FamilyNames,
                         ::testing::Values(FamilyCase{std::string("Ar\0ial", 6), false},
                                           FamilyCase{std::string("Tiny\0", 5), true},
                                           FamilyCase{"Arial,Bold", false}, FamilyCase{"CourierNew-238", false},
                                           FamilyCase{"Garamond-238", false}, FamilyCase{"Titoli,Bold", true},
                                           FamilyCase{"Titoli-1250", true}));

// The counterpart of the refusals: a hyphen is allowed when what follows is not just a number, as
// in "Sans-2B", and 238 is accepted as an argument although "Garamond-238" is refused as a family.
TEST_F(QuireFaults, FamilyNamesWithHyphensAndDigitsElsewhereStillServe) {
  Write([](Quire& q) {
    EXPECT_EQ(q.AddFont(kDejaVu, "Sans-2B"), "Sans-2B");
    q.SetFont("Sans-2B", 12);
    q.SetFont("Franklin Gothic-Book", 12);
    q.SetFont("Garamond", 12, 0, 238);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  });
}

// In the table, error 5 goes with values that are not finite and error 6 with finite ones that are
// too large. The call is a function because some cases need several steps.
struct NumberCase {
  const char* what;
  std::function<void(Quire&)> call;
  std::int32_t error;
  const char* source;
};

class Numbers : public QuireFaults, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(Numbers, OutsideWhatReadersTakeAreRefusedAndWriteNothing) {
  const NumberCase& c = GetParam();
  const std::string f = Write([&](Quire& q) {
    // Every width is accepted by itself. Only a cell far to the right goes wrong: column 25 starts
    // after 24 columns, at about 2.4e9.
    q.BeginTable(10, 10, 5, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f,
                 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f);
    // Puts something in the content, so that the comparison does not start from an empty string.
    q.DrawRect(1, 1, 2, 2);
    const std::string before = PendingContent(q);
    // A refused paper size must leave the current one in force, which the content alone would not
    // show.
    const float width = q.GetPageWidth();
    c.call(q);
    EXPECT_EQ(q.ErrNumber(), c.error) << c.what;
    EXPECT_EQ(q.ErrSource(), c.source) << c.what;
    EXPECT_EQ(PendingContent(q), before) << c.what;
    EXPECT_EQ(q.GetPageWidth(), width) << c.what;
    q.EndTable();
  });
  // The default page size; a refused SetPaperSize must not reach the file either.
  EXPECT_NE(f.find("/MediaBox [0 0 596 842]"), std::string::npos) << c.what;
  EXPECT_EQ(Count(f, "/ShadingType"), 0u) << c.what;
  EXPECT_EQ(Count(f, "/PatternType"), 0u) << c.what;
  std::string info;
  EXPECT_EQ(RunTool("pdfinfo " + Quoted(lastPath), &info), 0) << info;
}

// A value can be too large only after conversion: 3e7 inches is 3e7 * 72 = 2.16e9 points. The
// "scale unit" case moves the position after the refusal, so a NaN kept as the unit would have
// coordinates to spoil. The gradient and tiling cases also check that no half-made pattern reaches
// the file.
INSTANTIATE_TEST_SUITE_P(
    Table, Numbers,
    ::testing::Values(
        NumberCase{"rect NaN", [](Quire& q) { q.DrawRect(kNaN, 0, 1, 1); }, 5, "Quire.DrawRect"},
        NumberCase{"line infinite", [](Quire& q) { q.DrawLine(0, 0, kInf, 0); }, 5, "Quire.DrawLine"},
        NumberCase{"line 3e38", [](Quire& q) { q.DrawLine(0, 0, 3e38f, 0); }, 6, "Quire.DrawLine"},
        NumberCase{"position 1e19", [](Quire& q) { q.SetXY(1e19f, 0); }, 6, "Quire.SetXY"},
        NumberCase{"page 1e19", [](Quire& q) { q.SetPaperSize(255, 1e19f, 100); }, 6, "Quire.SetPaperSize"},
        NumberCase{"page NaN", [](Quire& q) { q.SetPaperSize(255, kNaN, kNaN); }, 5, "Quire.SetPaperSize"},
        NumberCase{"page in inches", [](Quire& q) { q.SetScale(1); q.SetPaperSize(255, 3e7f, 10); q.SetScale(0); },
                   6, "Quire.SetPaperSize"},
        NumberCase{"scaling", [](Quire& q) { q.AxisScaling(3e9f, 1); }, 6, "Quire.AxisScaling"},
        NumberCase{"rotation NaN", [](Quire& q) { q.AxisRotation(kNaN); }, 5, "Quire.AxisRotation"},
        NumberCase{"line width NaN", [](Quire& q) { q.SetLineWidth(kNaN); }, 5, "Quire.SetLineWidth"},
        NumberCase{"polyline", [](Quire& q) { q.DrawPolyline({0, 0, kNaN, 1}); }, 5, "Quire.DrawPolyline"},
        NumberCase{"arc", [](Quire& q) { q.DrawArc(0, 0, kInf); }, 5, "Quire.DrawArc"},
        NumberCase{"font size", [](Quire& q) { q.SetFont("Arial", kNaN); }, 5, "Quire.SetFont"},
        NumberCase{"text", [](Quire& q) { q.SetFont("Arial", 10); q.DrawText(kNaN, 10, "x"); }, 5, "Quire.DrawText"},
        NumberCase{"scale unit", [](Quire& q) { q.SetScale(255, kNaN); q.SetXY(1, 1); q.SetXY(0, 0); },
                   5, "Quire.SetScale"},
        NumberCase{"table sum", [](Quire& q) { q.TableCell(1, 25); }, 6, "Quire.TableCell"},
        NumberCase{"gradient", [](Quire& q) { q.AddGradient("G", 0, "#FF0000", "#0000FF", 0, 0, 1e19f, 0); },
                   6, "Quire.AddGradient"},
        NumberCase{"tiling", [](Quire& q) { q.BeginTiling("P", 0, 0, 1e19f, 10, 10, 10); q.EndTiling(); },
                   6, "Quire.BeginTiling"},
        NumberCase{"transition", [](Quire& q) { q.SetPageTransition(1, kNaN); }, 5, "Quire.SetPageTransition"}));

// With option 1 DrawRect adds the rectangle but paints nothing. PDF needs a path to be ended
// before its content stream is, so an n, which ends a path without painting, has to be added in a
// form object, a tiling and a page alike. The sizes 5, 6 and 7 tell the three streams apart.
TEST_F(QuireFaults, APathLeftUnpaintedIsEndedWithItsContent) {
  const std::string f = Write([](Quire& q) {
    q.BeginObject("F");
    q.DrawRect(0, 0, 5, 5, 1);
    q.EndObject();
    q.BeginTiling("P", 0, 0, 10, 10, 10, 10);
    q.DrawRect(0, 0, 6, 6, 1);
    q.EndTiling();
    q.DrawRect(0, 0, 7, 7, 1);
  });
  EXPECT_NE(f.find("0 0 5 5 re\r\rn\nendstream"), std::string::npos);
  EXPECT_NE(f.find("0 0 6 6 re\r\rn\nendstream"), std::string::npos);
  EXPECT_NE(f.find("0 0 7 7 re\r\rn\nendstream"), std::string::npos);
}

// In PDF the clipping operator W stands between the last path construction operator and the
// painting operator, so the h that closes the path has to come first.
TEST_F(QuireFaults, AClipThatClosesItsPathClosesItBeforeW) {
  Write([](Quire& q) {
    q.DrawRect(0, 0, 5, 5, 130);
    EXPECT_EQ(PendingContent(q), "\r0 0 5 5 re\rh W S");
  });
}

TEST_F(QuireFaults, BeginDocOnAFolderFailsAtOnce) {
  const fs::path folder = dir / "report.pdf";
  fs::create_directory(folder);
  Quire q;
  EXPECT_EQ(q.BeginDoc(folder.string()), "");
  EXPECT_EQ(q.ErrNumber(), 75);
  EXPECT_EQ(q.ErrSource(), "Quire.BeginDoc");
  EXPECT_NE(q.ErrDescription().find("cartella"), std::string::npos) << q.ErrDescription();
  // The folder is the only entry, so the refused call left no working file beside it.
  EXPECT_EQ(Files(), (std::vector<std::string>{"report.pdf"}));
  EXPECT_TRUE(fs::is_directory(folder));
}

// --- rotations: the whole-turn test looks at the angle rounded to whole degrees

struct TurnCase {
  float angle;
  const char* content;
};

class Turns : public QuireFaults, public ::testing::WithParamInterface<TurnCase> {};

// AxisRotation and BeginSpace are held to the same rule. GetParam is static, so the lambdas can
// use it without a capture.
TEST_P(Turns, RoundedToAWholeTurnWriteNothing) {
  Write([](Quire& q) {
    q.AxisRotation(GetParam().angle);
    EXPECT_EQ(PendingContent(q), GetParam().content) << GetParam().angle;
    q.SetXY(0, 0);
  });
  Write([](Quire& q) {
    q.BeginSpace(0, 0, 1, 1, GetParam().angle);
    // The q is written even when the rotation is dropped, because EndSpace has to have something
    // to restore.
    EXPECT_EQ(PendingContent(q), "\rq" + std::string(GetParam().content)) << GetParam().angle;
    q.EndSpace();
  });
}

// Halves round to the even number: 0.5 becomes 0 and 360.5 becomes 360, both whole turns, while
// 1.5 becomes 2 and is written. Rounding serves the test only, as the matrix keeps the exact
// angle: sin 1.5 is 0.026, where sin 2 would give 0.035. -358.5 is the same turn as 1.5, hence the
// same matrix.
INSTANTIATE_TEST_SUITE_P(Table, Turns,
                         ::testing::Values(TurnCase{0.4f, ""}, TurnCase{359.6f, ""}, TurnCase{720, ""},
                                           TurnCase{-0.4f, ""}, TurnCase{0.5f, ""}, TurnCase{360.5f, ""},
                                           TurnCase{1.5f, "\r1 -0.026 0.026 1 0 0 cm"},
                                           TurnCase{-358.5f, "\r1 -0.026 0.026 1 0 0 cm"}, TurnCase{-359.5f, ""},
                                           TurnCase{90, "\r0 -1 1 0 0 0 cm"}));

// --- texts that readers show

TEST_F(QuireFaults, DocumentInformationAndBookmarksAreTextStrings) {
  const std::string title = "Caff\xE8 \x80 5 \x93q\x94";  // code page 1252
  const std::string f = Write([&](Quire& q) {
    // The literals are split because a hex escape takes in every hex digit after it: "\xADb" would
    // be read as one longer escape.
    q.SetDocProperty(title, "a\xAD" "b", "\x8A" "ega", "", "", "\x01");
    q.AddBookmark(title, 1);
    // Byte A0 is a no-break space in code page 1252 but the euro sign in PDFDocEncoding, so
    // copying it unchanged would show the wrong character.
    q.AddBookmark("x\xA0y", 1);
  });
  std::string info;
  ASSERT_EQ(RunTool("pdfinfo " + Quoted(lastPath), &info), 0) << info;
  EXPECT_NE(info.find(" Caff\xC3\xA8 \xE2\x82\xAC 5 \xE2\x80\x9Cq\xE2\x80\x9D\n"), std::string::npos) << info;
  EXPECT_NE(info.find(" \xC5\xA0" "ega\n"), std::string::npos) << info;
  EXPECT_NE(info.find(" a\xC2\xAD" "b\n"), std::string::npos) << info;
  // PDFDocEncoding where it holds every character, UTF-16BE with its mark otherwise.
  EXPECT_NE(f.find("/Title (Caff\xE8 \xA0 5 \x8Dq\x8E)"), std::string::npos);
  // The soft hyphen has no place in PDFDocEncoding, so the whole string changes to UTF-16BE. The
  // explicit length of 19 is needed because the text holds zero bytes: 10 for "/Subject (", 2 for
  // the mark, 6 for three characters and 1 for the bracket.
  EXPECT_NE(f.find(std::string("/Subject (\xFE\xFF\0a\0\xAD\0b)", 19)), std::string::npos);
  EXPECT_NE(f.find(std::string("/Keywords (\xFE\xFF\0\x01)", 16)), std::string::npos);
  std::string outline;
  // qpdf decodes the titles to UTF-8, so these checks hold whichever encoding the writer picked.
  ASSERT_EQ(RunTool("qpdf --json --json-key=outlines " + Quoted(lastPath), &outline), 0) << outline;
  EXPECT_NE(outline.find("\"title\": \"Caff\xC3\xA8 \xE2\x82\xAC 5 \xE2\x80\x9Cq\xE2\x80\x9D\""), std::string::npos)
      << outline;
  EXPECT_NE(outline.find("\"title\": \"x\xC2\xA0y\""), std::string::npos) << outline;
}

}  // namespace
}  // namespace pdf
