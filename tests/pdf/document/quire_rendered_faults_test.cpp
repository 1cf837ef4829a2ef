// Calls that used to leave a page readers reject or misread while ErrNumber stayed 0: colours
// naming no pattern, unbalanced marked sections, names beyond the format's limit and fields
// without a type. Each case writes a real document, renders it with pdftoppm and reads it
// with pdfinfo, and neither may warn of a broken page; qpdf must pass the file too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "pdf/document/quire_internals.h"
#include "pdf/pdf_test_files.h"
#include "pdf/document/quire.h"
#include "support/temp_folder.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;
using test_files::Quoted;
using test_files::RunTool;

struct FaultCase {
  const char* name;
  std::function<void(Quire&)> draw;  // on an open page in points
  std::int32_t error;                // the error left at the end (0: none)
  const char* source;                // its source ("" when none)
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RenderedFaults : public test_files::TempDirTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RenderedFaults, RefusedAndRenderedWithoutWarnings) {
  const FaultCase& c = GetParam();
  const fs::path pdf = dir / "out.pdf";
  {
    Quire q;
    q.BeginDoc(pdf.string());
    q.BeginPage();
    q.SetColorFill("Green");
    q.SetColorLine("Navy");
    c.draw(q);
    q.EndPage();
    q.EndDoc();
    EXPECT_EQ(q.ErrNumber(), c.error) << q.ErrSource() << ": " << q.ErrDescription();
    EXPECT_EQ(q.ErrSource(), c.error == 0 ? std::string() : std::string("Quire.") + c.source);
  }
  std::string out;
  ASSERT_EQ(test_files::QpdfCheck(pdf, &out), 0) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  std::string rendered, info;
  EXPECT_EQ(RunTool("pdftoppm -r 20 -png " + Quoted(pdf) + " " + Quoted(dir / "page"), &rendered), 0) << rendered;
  EXPECT_EQ(RunTool("pdfinfo " + Quoted(pdf), &info), 0) << info;
  for (const char* warning : {"Unknown pattern", "Mismatched EMC", "name token is longer", "SubType on non-terminal",
                              "Syntax Error", "Syntax Warning"}) {
    EXPECT_EQ(rendered.find(warning), std::string::npos) << rendered;
    EXPECT_EQ(info.find(warning), std::string::npos) << info;
  }
  // Every marked section of every content stream is closed (the streams are not compressed).
  const std::string file = test_files::ReadAll(pdf);
  EXPECT_EQ(Count(file, " BDC"), Count(file, "EMC")) << file;
}

void Box(Quire& q) { q.DrawRect(100, 100, 50, 50, 4); }
// A tiling pattern of one square, with what `inside` draws before it.
void Tiling(Quire& q, const std::string& alias, const std::function<void(Quire&)>& inside = {}) {
  q.BeginTiling(alias, 0, 0, 10, 10, 10, 10);
  if (inside) inside(q);
  q.DrawRect(0, 0, 5, 5, 4);
  q.EndTiling();
}
void Gradient(Quire& q, const std::string& alias) { q.AddGradient(alias, 0, "#FF0000", "#0000FF", 0, 0, 100, 0); }

const FaultCase kCases[] = {
    // ---- colours: a text that is neither a colour nor a pattern defined so far
    {"TypoInAColourName", [](Quire& q) { q.SetColorFill("Gren"), Box(q); }, 5, "SetColorFill"},
    {"CommasForAColour", [](Quire& q) { q.SetColorLine("0,128,255"), q.DrawLine(10, 10, 200, 200); }, 5,
     "SetColorLine"},
    {"NoSuchPattern", [](Quire& q) { q.SetColorFill("NoSuchPattern"), Box(q); }, 5, "SetColorFill"},
    {"TextInAPatternColour", [](Quire& q) { q.SetFont("Arial", 10), q.SetColorText("NoSuchPattern"), q.DrawText(10, 50, "x"); }, 5,
     "SetColorText"},
    {"AliasOfARefusedTiling",
     [](Quire& q) {
       q.BeginTiling("cells", 0, 0, 10, 10, 0, 10);  // a step of 0: refused
       q.EndTiling();
       q.SetColorFill("cells");
       Box(q);
     },
     5, "SetColorFill"},
    {"OwnAliasInsideTheTiling", [](Quire& q) { Tiling(q, "cells", [](Quire& t) { t.SetColorFill("cells"); }); }, 5,
     "SetColorFill"},
    {"PatternAsAlternateColour",
     [](Quire& q) { Tiling(q, "cells"), q.SetColorFill("cells|cells"), Box(q); }, 5, "SetColorFill"},
    {"PatternsDefinedSoFar",
     [](Quire& q) {
       Tiling(q, "cells");
       Gradient(q, "fade");
       q.SetColorFill("Cells");
       Box(q);
       q.SetColorLine("fade");
       q.DrawLine(10, 10, 200, 200);
     },
     0, ""},
    // ---- marked sections: each content stream balances its own
    {"EndLayerWithNothingOpen", [](Quire& q) { q.BeginLayer("a"), Box(q), q.EndLayer(), q.EndLayer(); }, 5,
     "EndLayer"},
    {"EndLayerClosingAConditionalSection",
     [](Quire& q) { q.BeginLayer("a"), q.EndLayer(), q.BeginConditionalLayer("a"), q.EndLayer(); }, 5, "EndPage"},
    {"EndConditionalClosingALayer",
     [](Quire& q) {
       q.BeginConditionalLayer("a");
       q.EndConditionalLayer();
       q.BeginLayer("a");
       q.EndConditionalLayer();
       q.EndLayer();
     },
     5, "EndConditionalLayer"},
    {"LayerOpenAtEndPage", [](Quire& q) { q.BeginLayer("a"), Box(q); }, 5, "EndPage"},
    {"LayerEndedOnTheNextPage",
     [](Quire& q) { q.BeginLayer("a"), Box(q), q.EndPage(), q.BeginPage(), Box(q), q.EndLayer(); }, 5,
     "EndLayer"},
    {"LayerOpenAtEndObject",
     [](Quire& q) { q.BeginObject("obj"), q.BeginLayer("a"), Box(q), q.EndObject(), q.DrawObject("obj"); }, 5,
     "EndObject"},
    {"LayerOpenAtEndTiling",
     [](Quire& q) {
       Tiling(q, "cells", [](Quire& t) { t.BeginLayer("a"); });
       q.SetColorFill("cells");
       Box(q);
     },
     5, "EndTiling"},
    {"NestedSectionsBalanced",
     [](Quire& q) {
       q.BeginLayer("a");
       q.BeginConditionalLayer("a,b", 2);
       q.BeginLayer("b");
       Box(q);
       q.EndLayer();
       q.EndConditionalLayer();
       q.EndLayer();
     },
     0, ""},
    // ---- names: at most 127 bytes as written, the writer's prefix (up to 8 bytes) included
    {"LongFormObjectAlias",
     [](Quire& q) {
       const std::string alias(120, 'x');
       q.BeginObject(alias), Box(q), q.EndObject(), q.DrawObject(alias);
     },
     5, "DrawObject"},
    {"LongTilingAlias", [](Quire& q) { Tiling(q, std::string(120, 'T')); }, 5, "BeginTiling"},
    {"LongGradientAlias", [](Quire& q) { Gradient(q, std::string(120, 'G')); }, 5, "AddGradient"},
    {"LongLayerName", [](Quire& q) { q.BeginLayer(std::string(128, 'L')), Box(q), q.EndLayer(); }, 5,
     "BeginLayer"},
    {"LongDestinationName", [](Quire& q) { q.DefineRef(std::string(116, 'r')); }, 5, "DefineRef"},
    {"LinkToALongDestinationName", [](Quire& q) { Box(q), q.LinkTo("ref:" + std::string(116, 'r')); }, 5,
     "LinkTo"},
    {"LongFontFamily",
     [](Quire& q) { q.SetFont("Arial", 10), q.SetFont(std::string(97, 'F'), 10), q.DrawText(10, 50, "x"); }, 5,
     "SetFont"},
    {"LongestNamesThatFit",
     [](Quire& q) {
       const std::string alias(119, 'x');
       q.BeginObject(alias), Box(q), q.EndObject(), q.DrawObject(alias);
       Tiling(q, std::string(119, 'T'));
       q.SetColorFill(std::string(119, 'T'));
       Box(q);
       Gradient(q, std::string(119, 'G'));
       q.BeginLayer(std::string(127, 'L')), Box(q), q.EndLayer();
       q.DefineRef(std::string(115, 'r'));
       Box(q);
       q.LinkTo("ref:" + std::string(115, 'r'));
       q.SetFont(std::string(96, 'F'), 10, 3, 238), q.DrawText(10, 50, "x");
     },
     0, ""},
    // ---- form fields: every field has a type of its own
    {"FieldTypeOutOfRange",
     [](Quire& q) {
       q.DrawField("tipo", 7, 10, 10, 100, 20, "x");
       q.DrawField("meno", -1, 10, 40, 100, 20, "x");
     },
     5, "DrawField"},
    {"FieldTypesInRange",
     [](Quire& q) {
       for (std::int32_t type = 0; type <= 5; ++type)
         q.DrawField("campo" + std::to_string(type), type, 10, 10 + 30.0f * type, 100, 20, "uno|due", 1);
     },
     0, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, RenderedFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// A refused colour leaves the colours as they were: nothing is written, nothing stored.
TEST(RefusedColours, LeaveTheColourAsItWas) {
  const test_support::TempFolder dir("refused_colour");
  Quire q;
  q.BeginDoc((dir / "refused_colour.pdf").string());
  q.BeginPage();
  q.SetColorFill("#FF0000");
  const std::string before = PendingContent(q);
  for (const char* text : {"Gren", "0,128,255", "NoSuchPattern", "cells|#00FF00"}) {
    SCOPED_TRACE(text);
    q.SetColorFill(text);
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_EQ(FillColor(q), "#1 0 0");
    EXPECT_FALSE(FillNone(q));
    EXPECT_EQ(PendingContent(q), before);
  }
  q.Abort();
}

// Of a field that is not drawn, nothing reaches the form: no widget, no entry in /Fields.
TEST(RefusedFields, LeaveNoWidget) {
  const test_support::TempFolder dir("refused_field");
  const fs::path pdf = dir / "refused_field.pdf";
  Quire q;
  q.BeginDoc(pdf.string());
  q.BeginPage();
  q.DrawField("tipo", 6, 10, 10, 100, 20, "x");
  EXPECT_EQ(q.ErrNumber(), 5);
  q.EndPage();
  q.EndDoc();
  const std::string file = test_files::ReadAll(pdf);
  EXPECT_EQ(file.find("/Widget"), std::string::npos);
  EXPECT_EQ(file.find("/AcroForm"), std::string::npos);
  fs::remove(pdf);
}

}  // namespace
}  // namespace pdf
