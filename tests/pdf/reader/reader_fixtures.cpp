/*
 * Builds the PDF files that the reader tests open and returns them as a list with each file's path
 * and expected text. One group comes from tools: ps2pdf turns a small PostScript program into
 * gs.pdf, and qpdf then rewrites that file in several forms, so the order of these steps matters.
 * The other group is assembled object by object with HandPdf, each file around one structure that
 * is easy to misread. There, objects are added first and Section then closes them with the trailer
 * entries it is given. A failing tool is recorded as a test failure without stopping the build of
 * the list.
 */
#include "reader_fixtures.h"

namespace pdf::reader_test {
namespace {

// The trailer names objects 1 and 6, so it relies on OnePage having used these numbers for the
// catalog and the information dictionary.
std::string OnePageFile(const std::string& pageExtras, const std::string& content = kTemplateContent,
                        const std::string& mediaBox = "[0 0 595 842]") {
  HandPdf p = OnePage(pageExtras, content, mediaBox);
  p.Section("/Root 1 0 R /Info 6 0 R");
  return p.Bytes();
}

// Two pages of different shape, 595 by 842 and then 842 by 595, so a mixed-up page or box shows.
// The title is UTF-16 in hex with a byte order mark, the author a plain literal string. %!PS
// follows the opening parenthesis directly because it must be the first bytes of the file.
const char* kPostScript = R"(%!PS
[ /Title <FEFF00510075006100640072006F002000E8> /Author (Sostituto d'imposta) /DOCINFO pdfmark
<< /PageSize [595 842] >> setpagedevice
/Helvetica findfont 24 scalefont setfont
72 760 moveto (Quadro 770 modello) show
newpath 72 700 moveto 520 700 lineto 4 setlinewidth stroke
0.8 setgray 100 400 200 150 rectfill
showpage
<< /PageSize [842 595] >> setpagedevice
/Helvetica findfont 18 scalefont setfont
72 500 moveto (Seconda pagina) show
showpage
)";

// The check does not end the caller: after a failure the output is still returned and the building
// goes on.
std::string Run(const std::string& command) {
  std::string out;
  const int status = RunTool(command, &out);
  EXPECT_EQ(status, 0) << command << "\n" << out;
  return out;
}

// Incremental update: the content is replaced and an object deleted (a free entry).
std::string Incremental() {
  HandPdf p = OnePage("");
  p.Add(7, "(to be deleted)");
  p.Section("/Root 1 0 R /Info 6 0 R");
  // Object 4 now exists twice in the file. Only a reader that lets the newer section win finds the
  // expected "aggiornato" text.
  p.Add(4, StreamBody("", "BT /F1 24 Tf 72 760 Td (Quadro 770 aggiornato) Tj ET"));
  p.Free(7);
  p.Add(9, "<< /Title 10 0 R /Author <FEFF0046006900720020006D0061> >>");  // strings by reference, UTF-16
  // The file holds \( and \), so the string's value is "Aggiornato (2)" with the parentheses
  // inside it.
  p.Add(10, "(Aggiornato \\(2\\))");
  p.Section("/Root 1 0 R /Info 9 0 R", false);
  return p.Bytes();
}

// Hybrid file: the font lives in an object stream that only the /XRefStm stream lists.
std::string Hybrid() {
  HandPdf h = CatalogAndPages();
  h.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
  h.Add(4, StreamBody("", kTemplateContent));
  const std::string font = kHelvetica;
  // The object stream's index: object 5 at offset 0. Its four bytes are also the value of /First,
  // where the font's text begins.
  const std::string head = "5 0 ";
  h.Add(6, StreamBody("/Type /ObjStm /N 1 /First " + std::to_string(head.size()), head + font));
  // One row in the widths 1, 2 and 1: type 2 (compressed), object stream 6, index 0. The length is
  // given because the row holds zero bytes, at which a plain C string would end.
  const std::string rows("\x02\x00\x06\x00", 4);
  const std::int64_t stm = h.Add(7, StreamBody("/Type /XRef /W [1 2 1] /Index [5 1] /Size 8", rows));
  h.Section("/Root 1 0 R /XRefStm " + std::to_string(stm));
  return h.Bytes();
}

std::string GenerationOne() {
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 1 R >> >> /Contents 4 0 R >>");
  p.Add(4, StreamBody("", kTemplateContent));
  // The generation must match the page's "5 1 R"; a lookup that takes every generation as 0 would
  // miss the font.
  p.Add(5, kHelvetica, 1);
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

// " R" and "stream" inside strings of the resources, before and after real references.
std::string StringWithR() {
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources 7 0 R /Contents 4 0 R >>");
  p.Add(4, StreamBody("", kTemplateContent));
  p.Add(5, kHelvetica);
  // "770 R" and "3 0 R" are only text here. The escaped parenthesis keeps the second string open,
  // so the "9 0 R" after it is text too, while the one under /XObject is a real reference.
  p.Add(7, "<< /Properties << /P0 << /Name (Quadro 770 R) /Note (stream 3 0 R \\) 9 0 R) >> >>\n"
           "   /Font << /F1 5 0 R >> /XObject << /One 8 0 R /None 9 0 R /NoLength 10 0 R >> >>");
  // Forms of one byte and of none: copied as complete streams.
  p.Add(8, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", " "));
  p.Add(9, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", ""));
  // A stream without /Length: its copy gets the length of the bytes up to "endstream".
  p.Add(10, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>\nstream\n0 g\nendstream");
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

// A form whose /Resources is the page's own resources object: a reference cycle.
std::string SharedResources() {
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources 7 0 R /Contents 4 0 R >>");
  p.Add(4, StreamBody("", std::string(kTemplateContent) + "\n/Fm Do"));
  p.Add(5, kHelvetica);
  p.Add(7, "<< /Font << /F1 5 0 R >> /XObject << /Fm 8 0 R >> >>");
  // Its length is given by reference.
  const std::string inner = "BT /F1 12 Tf 72 600 Td (Modulo interno) Tj ET";
  p.Add(8, "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources 7 0 R /Length 9 0 R >>\nstream\n" +
               inner + "\nendstream");
  // The length, 45, stands after the form that needs it, so it has to be found through the
  // cross-reference table and not by reading in file order.
  p.Add(9, std::to_string(inner.size()));
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

// Two content parts: the first ends in Q with no line end, the second is compressed.
std::string TwoParts(const fs::path& dir) {
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents [4 0 R 7 0 R] >>");
  p.Add(4, StreamBody("", "q 0 0 1 rg 100 400 200 150 re f Q"));
  p.Add(5, kHelvetica);
  // Only this part has a filter, so each part must be decoded by its own dictionary. Joined
  // without white space, the two would run together as "Qq", which is no operator.
  p.Add(7, StreamBody("/Filter /FlateDecode",
                      ZlibCompress(dir, "q BT /F1 24 Tf 72 760 Td (Quadro 770 modello) Tj ET Q")));
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

// One content stream compressed with PNG "Up" rows: kept with its filter and parameters.
std::string FlatePredictor(const fs::path& dir) {
  std::string content = kTemplateContent;
  const std::size_t columns = 16;
  // Fills the last row with spaces, which mean nothing between operators. 50 bytes get 14 and
  // become 64; the outer remainder adds none when the length already fits.
  content.append((columns - content.size() % columns) % columns, ' ');
  std::string rows, prior(columns, '\0');
  for (std::size_t at = 0; at < content.size(); at += columns) {
    rows.push_back(2);
    // Each byte is stored as its difference from the byte above, modulo 256: 84 under 66 gives 18,
    // and 66 under 84 gives 238. The row above the first counts as zeros, and the 2 in front of
    // each row names the "Up" filter.
    for (std::size_t i = 0; i < columns; ++i) rows.push_back(static_cast<char>(content[at + i] - prior[i]));
    prior = content.substr(at, columns);
  }
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
  p.Add(4, StreamBody("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16 >>", ZlibCompress(dir, rows)));
  p.Add(5, kHelvetica);
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

std::string NoResources() {
  HandPdf p = CatalogAndPages();
  p.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  p.Add(4, StreamBody("", "0 0 1 rg 100 400 200 150 re f"));
  p.Section("/Root 1 0 R");
  return p.Bytes();
}

}  // namespace

// Needs an existing folder and ps2pdf and qpdf on the path. Names become file names in that
// folder, so they must be unique, "gs" included.
std::vector<Fixture> BuildFixtures(const fs::path& dir) {
  std::vector<Fixture> f;
  const fs::path ps = dir / "template.ps", gs = dir / "gs.pdf";
  WriteAll(ps, kPostScript);
  Run("ps2pdf " + Quoted(ps) + " " + Quoted(gs));
  const std::string text = "Quadro 770 modello";
  f.push_back({"gs", gs, false, true, text});
  const struct {
    const char* name;
    const char* options;
    bool encrypted;
  } variants[] = {
      {"classic", "--object-streams=disable", false},
      {"objstm", "--object-streams=generate", false},
      {"linearized", "--linearize", false},
      {"uncompressed", "--object-streams=disable --stream-data=uncompress", false},
      {"qdf", "--qdf", false},
      {"enc40", "--allow-weak-crypto --encrypt u o 40 --", true},
      {"enc128", "--allow-weak-crypto --encrypt '' o 128 --", true},
      {"enc256", "--encrypt u o 256 --", true},
  };
  for (const auto& v : variants) {
    const fs::path out = dir / (std::string(v.name) + ".pdf");
    std::string log;
    const int status = RunTool("qpdf " + std::string(v.options) + " " + Quoted(gs) + " " + Quoted(out), &log);
    // RunTool returns the raw wait status of pclose, so the exit code has to be extracted before
    // it is compared with 3.
    EXPECT_TRUE(status == 0 || WEXITSTATUS(status) == 3) << v.name << ": " << log;  // 3: warnings only
    f.push_back({v.name, out, v.encrypted, !v.encrypted, text});
  }
  // In "origin" the box and the drawing are both moved by 20: the text goes from 72 760 to 92 780
  // and the box still measures 595 by 842. A reader that ignores the box's lower left corner puts
  // the content in the wrong place.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } hand[] = {
      {"incremental", Incremental(), "Quadro 770 aggiornato"},
      {"hybrid", Hybrid(), text},
      {"generation1", GenerationOne(), text},
      {"string_r", StringWithR(), text},
      {"shared_resources", SharedResources(), "Modulo interno"},
      {"two_parts", TwoParts(dir), text},
      {"origin", OnePageFile("", "BT /F1 24 Tf 92 780 Td (Quadro 770 modello) Tj ET 0 0 1 rg 120 420 200 150 re f",
                             "[20 20 615 862]"),
       text},
      {"rotate90", OnePageFile("/Rotate 90"), text},
      {"rotate_minus90", OnePageFile("/Rotate -90"), text},
      {"cropbox", OnePageFile("/CropBox [50 50 545 792]"), text},
      {"empty_content", OnePageFile("", ""), ""},
      {"no_resources", NoResources(), ""},
      {"flate_predictor", FlatePredictor(dir), text},
  };
  for (const auto& h : hand) {
    const fs::path out = dir / (std::string(h.name) + ".pdf");
    WriteAll(out, h.bytes);
    f.push_back({h.name, out, false, true, h.text});
  }
  return f;
}

}  // namespace pdf::reader_test
