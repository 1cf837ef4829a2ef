// Interactive objects written by the writer, read back by independent tools: the outline
// tree, links and named destinations, notes and attachments, form fields, scripts and
// layers (qpdf --check and --json through interactive_oracle.py, pdfinfo, pdfdetach,
// pdftoppm).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "pdf/document/quire_internals.h"
#include "pdf/pdf_test_files.h"

namespace pdf {
namespace {

using test_files::Quoted;
using test_files::RunTool;

// The tests share one path: write a document into the temporary folder, end it, take its Summary
// and compare whole lines of it. Expected coordinates are PDF ones, measured from the bottom of a
// page 842 points high, while the writer's calls measure from the top.
class Interactive : public test_files::TempDirTest {
 protected:
  // The oracle's summary of a finished document, after qpdf --check found nothing to say
  // and pdfinfo and pdftotext read it.
  std::string Summary(const test_files::fs::path& file) {
    std::string check;
    EXPECT_EQ(test_files::QpdfCheck(file, &check), 0) << check;
    // The text is searched as well as the status, so a file that qpdf reads with a complaint fails
    // too.
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    std::string info;
    EXPECT_EQ(RunTool("pdfinfo " + Quoted(file), &info), 0) << info;
    // The extracted text is dropped. Only the exit status matters here.
    EXPECT_EQ(RunTool("pdftotext " + Quoted(file) + " -", &info), 0) << info;
    std::string out;
    EXPECT_EQ(RunTool("python3 " MOVARA_SOURCE_DIR "/tests/pdf/interactive/interactive_oracle.py " + Quoted(file), &out), 0)
        << out;
    return out;
  }
  // Compares the whole line, so page=1 does not pass for page=10, and an attribute too many fails
  // as surely as a missing one. Blanks at the end count.
  static bool Has(const std::string& summary, const std::string& line) {
    std::istringstream in(summary);
    for (std::string l; std::getline(in, l);)
      if (l == line) return true;
    return false;
  }
  static int Count(const std::string& summary, const std::string& prefix) {
    std::istringstream in(summary);
    int n = 0;
    // The search starts and ends at position 0, so this tests the start of the line. A prefix such
    // as "annot 1" would also match page 10, which matters once a document has that many pages.
    for (std::string l; std::getline(in, l);)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

// A macro, so that a failure is reported at the line of the test that uses it. It prints the whole
// summary because a missing line usually has a near match there.
#define EXPECT_LINE(summary, line) EXPECT_TRUE(Has(summary, line)) << "missing: " << (line) << "\n" << (summary)

TEST_F(Interactive, OutlineTreeWithViewsActionsColoursAndStyles) {
  const auto file = dir / "outline.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  // The title becomes the root of the outline. The root takes the number @1, which is why the
  // first entry added below is @2.
  q.SetDocProperty("Quadro");
  q.BeginPage();
  // Default arguments right after the root: the entry hangs below the root (level 1).
  EXPECT_EQ(q.AddBookmark("Primo"), "@2");
  // Mode 3 shows a rectangle given as left, top, width and height. The top is 842 - 20 = 822, the
  // bottom 822 - 50 = 772 and the right edge 10 + 100 = 110.
  EXPECT_EQ(q.AddBookmark("Rettangolo", 2, 3, 10, 20, 100, 50, "", "Red", 3), "@3");
  q.BeginPage();
  // Level 0 puts the entry beside the one before it, here at level 2. The zoom is a percentage, so
  // 150 is written as 1.5.
  EXPECT_EQ(q.AddBookmark("Zoom", 0, 4, 10, 20, 150), "@4");
  // In this and the next three entries the start of the text decides the action: an address, a
  // mail address, another file or a script.
  EXPECT_EQ(q.AddBookmark("Sito", 1, 5, 0, 0, 0, 0, "https://example.org/a"), "@5");
  EXPECT_EQ(q.AddBookmark("Posta", 1, 5, 0, 0, 0, 0, "mailto:uff@example.org"), "@6");
  EXPECT_EQ(q.AddBookmark("Altro", 1, 5, 0, 0, 0, 0, "file:altro.pdf"), "@7");
  EXPECT_EQ(q.AddBookmark("Script", 1, 5, 0, 0, 0, 0, "script:app.alert(1);"), "@8");
  // Mode 2 takes the top edge as its first number: 842 - 100 = 742.
  EXPECT_EQ(q.AddBookmark("Alto", 1, 2, 100), "@9");
  EXPECT_EQ(q.AddBookmark("Grigio", 1, 0, 0, 0, 0, 0, "", "%50"), "@10");  // outline colours are RGB
  // Cyan 0, magenta 100, yellow 100 and black 0 come out as red 1, green 0, blue 0.
  EXPECT_EQ(q.AddBookmark("Quadricromia", 1, 0, 0, 0, 0, 0, "", "@0;100;100;0"), "@11");
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string s = Summary(file);
  // Ten entries were added, but the count holds the eight at level 1. The two at level 2 sit below
  // Primo.
  EXPECT_LINE(s, "outline 0 Quadro page=1 view=/FitB count=8");
  EXPECT_LINE(s, "outline 1 Primo page=1 view=/FitB");
  // FitR: left, bottom, right, top.
  EXPECT_LINE(s, "outline 2 Rettangolo page=1 view=/FitR 10 772 110 822 color=1 0 0 flags=3");
  EXPECT_LINE(s, "outline 2 Zoom page=2 view=/XYZ 10 822 1.5");
  EXPECT_LINE(s, "outline 1 Sito action=uri:https://example.org/a");
  EXPECT_LINE(s, "outline 1 Posta action=uri:mailto:uff@example.org");
  // A remote go-to opens the other file at its first page.
  EXPECT_LINE(s, "outline 1 Altro action=gotor:altro.pdf:0 /Fit");
  EXPECT_LINE(s, "outline 1 Script action=js");
  EXPECT_LINE(s, "outline 1 Alto page=2 view=/FitH 742");
  EXPECT_LINE(s, "outline 1 Grigio page=2 view=/FitB color=0.5 0.5 0.5");
  EXPECT_LINE(s, "outline 1 Quadricromia page=2 view=/FitB color=1 0 0");
}

TEST_F(Interactive, LinksLandOnPagesEntriesNamesAndAddresses) {
  const auto file = dir / "links.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  // All four pages exist before the first link, so links can point forwards as well as back. The
  // test then returns to page 2 to add them.
  for (int p = 1; p <= 4; ++p) q.BeginPage();
  q.EndPage();
  q.BeginOnPage(2);
  // The id returned here is used by a link below, which has to take over the view of the entry:
  // left 5, top 842 - 10 = 832, zoom 2.
  const std::string entry = q.AddBookmark("Voce", 1, 4, 5, 10, 200);
  // The links that follow take the area of this rectangle: left 10, top 842 - 10 = 832, right 10 +
  // 50 = 60, bottom 832 - 20 = 812.
  q.DrawRect(10, 10, 50, 20);
  q.LinkTo("page:3", 0, 0, 3, 10, 20, 30, 40);  // FitR left, bottom, right, top
  // Relative targets count from the page being written, here page 2, so the next page is 3.
  q.LinkTo("page:#NEXT", 2, 1);
  q.LinkTo("page:#FIRST");
  q.LinkTo("page:+9");       // past the end: the last page
  q.LinkTo("page:-2", 0, 0, 1, 40);
  q.LinkTo("bookmark:" + entry);
  q.LinkTo("bookmark:@99");   // no such entry: nothing
  q.LinkTo("page:tre");       // not a number: nothing
  EXPECT_EQ(q.ErrNumber(), 13);
  // The name is used before any DefineRef gives it a place, so the link has to refer to it by name
  // and leave the page to be settled later.
  q.LinkTo("ref:Quadro A/1");  // blank and slash escaped in the name
  q.LinkTo("http://example.org/x");
  q.LinkTo("https://example.org/y");
  q.LinkTo("mailto:a@example.org");
  q.LinkTo("file:altro.pdf");
  q.LinkTo("ftp://example.org");  // no such kind: nothing
  q.EndOnPage();
  q.BeginOnPage(4);
  q.DefineRef("Quadro A/1", 4, 10, 20, 0, 0, 100);
  q.EndOnPage();
  q.BeginOnPage(3);
  q.DefineRef("Quadro A/1", 2, 0, 30);  // defined again: the later place wins
  q.EndOnPage();
  q.EndDoc();
  const std::string s = Summary(file);
  // Names in the file carry a prefix that belongs to the document, so the expected lines are built
  // from the writer's own prefix.
  const std::string prefix = ResourcePrefix(q);
  auto link = [&](int n) { return prefix + "LINK_" + std::to_string(n); };
  // Fourteen calls were made. The unknown entry, the target that is no number and the unknown kind
  // leave no annotation, which gives 11.
  EXPECT_EQ(Count(s, "annot 2 /Link"), 11) << s;
  // Six links to pages and entries have a destination each, and the name defined twice has one.
  // Refused links use up no number, so LINK_1 to LINK_6 have no gap.
  EXPECT_EQ(Count(s, "dest "), 7) << s;
  EXPECT_LINE(s, "dest /" + link(1) + " page=3 view=/FitR 10 782 40 822");
  EXPECT_LINE(s, "dest /" + link(2) + " page=3 view=/FitB");
  EXPECT_LINE(s, "dest /" + link(3) + " page=1 view=/FitB");
  EXPECT_LINE(s, "dest /" + link(4) + " page=4 view=/FitB");
  EXPECT_LINE(s, "dest /" + link(5) + " page=1 view=/FitV 40");  // 2 - 2 = 0: the first page
  EXPECT_LINE(s, "dest /" + link(6) + " page=2 view=/XYZ 5 832 2");
  // The second definition was made on page 3 with top 30, and 842 - 30 = 812.
  EXPECT_LINE(s, "dest /" + prefix + "REF_Quadro A/1 page=3 view=/FitH 812");
  EXPECT_LINE(s, "annot 2 /Link rect=10 832 60 812 dest=/" + prefix + "REF_Quadro A/1");
  EXPECT_LINE(s, "annot 2 /Link rect=10 832 60 812 action=uri:http://example.org/x");
  EXPECT_LINE(s, "annot 2 /Link rect=10 832 60 812 action=uri:https://example.org/y");
  EXPECT_LINE(s, "annot 2 /Link rect=10 832 60 812 action=uri:mailto:a@example.org");
  EXPECT_LINE(s, "annot 2 /Link rect=10 832 60 812 action=gotor:altro.pdf:0 /Fit");
  // A viewer finds the named places where the links say.
  std::string dests;
  ASSERT_EQ(RunTool("pdfinfo -dests " + Quoted(file), &dests), 0) << dests;
  EXPECT_NE(dests.find(prefix + "REF_Quadro A/1"), std::string::npos) << dests;
}

TEST_F(Interactive, AttachmentsComeBackByteForByteUnderTheirOwnNames) {
  const auto file = dir / "attach.pdf";
  test_files::fs::create_directories(dir / "cartella" / "interna");
  // Two files in different folders share one file name, so their keys in the document would
  // collide if they were not told apart.
  const auto a = dir / "cartella" / "interna" / "dati.txt";
  const auto b = dir / "cartella" / "dati.txt";
  std::string binary;
  // Since 7 and 256 have no common factor, the first 256 steps go through every byte value, zeros
  // and line ends included. A conversion of text anywhere on the way would show.
  for (int i = 0; i < 600; ++i) binary.push_back(static_cast<char>(i * 7));
  test_files::WriteAll(a, binary);
  test_files::WriteAll(b, "x");
  test_files::WriteAll(dir / "vuoto.bin", "");
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.BeginPage();
  // An empty name is filled in by the call, while a name already given, as for vuoto.bin below, is
  // kept.
  std::string name;
  EXPECT_TRUE(q.AddAttach(a.string(), &name));
  EXPECT_EQ(name, "dati.txt");  // no folder of the machine
  EXPECT_TRUE(q.AddAttach(b.string()));
  std::string given = "vuoto.bin";
  EXPECT_TRUE(q.AddAttach((dir / "vuoto.bin").string(), &given, "Vuoto"));
  EXPECT_TRUE(q.AddAttach(a.string(), nullptr));
  // Missing and unreadable files leave nothing behind.
  EXPECT_FALSE(q.AddAttach((dir / "manca.txt").string()));
  EXPECT_EQ(q.ErrNumber(), 53);
  EXPECT_EQ(q.ErrSource(), "Quire.AddAttach");
  // Opening a pipe for reading waits until somebody writes to it. The test would hang here if the
  // writer opened the path without looking at its kind first.
  ASSERT_EQ(mkfifo((dir / "coda").c_str(), 0600), 0);
  EXPECT_FALSE(q.AddAttach((dir / "coda").string()));
  EXPECT_EQ(q.ErrNumber(), 75);
  EXPECT_FALSE(q.AddAttach((dir / "cartella").string()));
  EXPECT_EQ(q.ErrNumber(), 75);
  // The errors above were expected. They are cleared so that the check after EndDoc sees new ones.
  Internals(q).errNumber = 0;
  // The part after the bar becomes the contents of the annotation, and the variable comes back
  // holding the path alone.
  std::string icon = (dir / "cartella" / "dati.txt").string() + "|Allegato della pagina";
  q.DrawPlaceHolder(icon, 600, 10, 10);
  EXPECT_EQ(icon, b.string());
  std::string missing = (dir / "manca.txt").string();
  q.DrawPlaceHolder(missing, 514, 10, 10);
  // A folder gives no icon either, and says why.
  std::string folder = (dir / "cartella").string();
  q.DrawPlaceHolder(folder, 512, 10, 10);
  EXPECT_EQ(q.ErrNumber(), 75);
  EXPECT_EQ(q.ErrSource(), "Quire.DrawPlaceHolder");
  Internals(q).errNumber = 0;
  // Puts a script into the names dictionary next to the files, so that two writers of the same
  // dictionary have to agree on one.
  q.OnDocEvent(8, "var x = 1;");
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string s = Summary(file);
  // One names dictionary for files and the document script; unique keys, in order.
  EXPECT_EQ(Count(s, "catalog /Names"), 1);
  // The suffix follows the order of attaching: the 600 bytes first, the file of one byte as (2),
  // the 600 bytes again as (3). Viewers search this tree by key, so the keys must be sorted.
  EXPECT_LINE(s, "names /EmbeddedFiles dati.txt|dati.txt (2)|dati.txt (3)|vuoto.bin");
  EXPECT_LINE(s, "names /JavaScript globalscript");
  EXPECT_LINE(s, "annot 1 /FileAttachment rect=10 832 10 832 f=4 file=dati.txt contents=Allegato della pagina");
  // Three placeholders were asked for. The missing file and the folder left no annotation.
  EXPECT_EQ(Count(s, "annot 1"), 1) << s;

  const auto out = dir / "estratti";
  test_files::fs::create_directories(out);
  std::string list;
  ASSERT_EQ(RunTool("pdfdetach -list " + Quoted(file), &list), 0) << list;
  // The four files of the document, then the one of the page's icon.
  EXPECT_NE(list.find("5 embedded files"), std::string::npos) << list;
  // pdfdetach counts from 1 and lists the document's files before those of the page.
  for (int n = 1; n <= 5; ++n) {
    std::string saved;
    const auto target = out / ("f" + std::to_string(n));
    ASSERT_EQ(RunTool("pdfdetach -save " + std::to_string(n) + " -o " + Quoted(target) + " " + Quoted(file), &saved),
              0)
        << saved;
  }
  // Sorted: dati.txt (the 600 bytes), dati.txt (2) (one byte), dati.txt (3), vuoto.bin (empty).
  EXPECT_EQ(test_files::ReadAll(out / "f1"), binary);
  EXPECT_EQ(test_files::ReadAll(out / "f2"), "x");
  EXPECT_EQ(test_files::ReadAll(out / "f3"), binary);
  EXPECT_EQ(test_files::ReadAll(out / "f4"), "");
  EXPECT_EQ(test_files::ReadAll(out / "f5"), "x");
}

TEST_F(Interactive, FormFieldsWithValuesFlagsAndActions) {
  const auto file = dir / "fields.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.BeginPage();
  // Set before the fields and the note, because their appearance strings name the current font and
  // its size.
  q.SetFont("Arial", 10);
  q.DrawField("nome", 0, 10, 10, 100, 20, "Rossi", 30, "Cognome", 8);
  // For a check box the value decides the state: TRUE ticks it, and the "no" of the next field
  // leaves it off.
  q.DrawField("conferma", 1, 10, 40, 10, 10, "TRUE");
  q.DrawField("rifiuto", 1, 10, 60, 10, 10, "no");
  // List items count from 1, so 2 selects "due".
  q.DrawField("scelta", 3, 10, 80, 100, 20, "uno|due|tre", 2);
  q.DrawField("oltre", 2, 10, 110, 100, 40, "uno|due", 5);  // no such item: no value
  q.DrawField("vuoto", 5, 10, 160, 50, 20, "Premi");      // no script: no action
  q.DrawField("invia", 5, 10, 190, 50, 20, "Invia", "app.alert('ok');");
  // The dots make a tree of names. An event for "totale" has to reach totale.a and totale.b.c, but
  // not totalex, which merely starts with the same letters.
  q.DrawField("totale.a", 0, 10, 220, 50, 20, "1");
  q.DrawField("totale.b.c", 0, 10, 250, 50, 20, "2");
  q.DrawField("totalex", 0, 10, 280, 50, 20, "3");
  q.OnFieldEvent(6, "totale", "event.rc = true;");
  q.OnFieldEvent(6, "totale", "event.rc = event.rc;");  // the same event: one key, both run
  q.OnFieldEvent(8, "totale.a", "event.value = 1;");
  // Event 0 of a button that already has a script joins its main action, so the summary shows one
  // action and no additional ones.
  q.OnFieldEvent(0, "invia", "app.alert('altro');");
  q.DrawNote("Nota", 200, 10, 100, 50);
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string s = Summary(file);
  EXPECT_LINE(s, "field nome /Tx value=Rossi default=Rossi flags=1 page=1");
  EXPECT_LINE(s, "field conferma /Btn value=/Yes default=/Yes flags=0 page=1 as=/Yes");
  EXPECT_LINE(s, "field rifiuto /Btn value=/Off default= flags=0 page=1 as=/Off");
  // In PDF, flag 131072 marks a choice field as a drop-down list, and 65536 marks a button as a
  // push button. The plain list of kind 2 has neither.
  EXPECT_LINE(s, "field scelta /Ch value=due default=due flags=131072 page=1 opt=uno|due|tre");
  EXPECT_LINE(s, "field oltre /Ch value= default= flags=0 page=1 opt=uno|due");
  EXPECT_LINE(s, "field vuoto /Btn value= default= flags=65536 page=1");
  EXPECT_LINE(s, "field invia /Btn value= default= flags=65536 page=1 action=js");
  // The key /K appears once and leads to two scripts. A second /K in the same dictionary would
  // make one of them unreachable.
  EXPECT_LINE(s, "field totale.a /Tx value=1 default=1 flags=0 page=1 aa=/C,/Kx2");
  EXPECT_LINE(s, "field totale.b.c /Tx value=2 default=2 flags=0 page=1 aa=/Kx2");
  EXPECT_LINE(s, "field totalex /Tx value=3 default=3 flags=0 page=1");
  // The note's appearance names the current font, which the form's resources hold.
  const std::string font = "/" + ResourcePrefix(q) + "Arial";
  EXPECT_LINE(s, "annot 1 /Widget rect=10 832 110 812 f=4 da=" + font + " 10 Tf 0 0 0 rg ");
  // Read from the raw bytes, because the font named in the appearance strings must also stand in
  // the resources of the form itself. Those of the page do not serve it.
  EXPECT_NE(test_files::ReadAll(file).find("/DR << /Font <<\r" + font + " "), std::string::npos);
  // The marks of the check boxes come from the form's symbol font, which a renderer finds.
  EXPECT_NE(test_files::ReadAll(file).find("/ZaDb << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"),
            std::string::npos);
  std::string rendered;
  // The picture is not looked at. A low resolution is enough to make the renderer load each font
  // and complain of one it cannot find.
  ASSERT_EQ(RunTool("pdftoppm -r 18 -gray -f 1 -l 1 " + Quoted(file) + " " + Quoted(dir / "f"), &rendered), 0);
  EXPECT_EQ(rendered.find("Unknown font"), std::string::npos) << rendered;
  EXPECT_LINE(s, "annot 1 /FreeText rect=200 832 300 782 f=0 contents=Nota da=" + font + " 10 Tf 0 0 0 rg ");
  std::string acro;
  ASSERT_EQ(RunTool("qpdf --json --json-key=acroform " + Quoted(file), &acro), 0);
  EXPECT_NE(acro.find("\"hasacroform\": true"), std::string::npos) << acro;
}

TEST_F(Interactive, NotesWithoutAFontNameTheFormsHelvetica) {
  const auto file = dir / "note.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.BeginPage();
  // No font has been set, so the note falls back to /Helv. In an appearance string, size 0 lets
  // the viewer choose the size.
  q.DrawNote("Testo", 10, 10, 100, 40, 4, 1, 3, 2);
  std::string stamp = "Bozza";
  // The number selects the kind of annotation: 260 gives the Draft stamp and 300, below, a text
  // note. The word passed in becomes the contents and not the name of the stamp.
  q.DrawPlaceHolder(stamp, 260, 10, 100, 80, 30);
  std::string note = "Promemoria";
  q.DrawPlaceHolder(note, 300, 10, 200);
  q.EndDoc();
  const std::string s = Summary(file);
  EXPECT_LINE(s, "annot 1 /FreeText rect=10 832 110 792 f=0 contents=Testo da=/Helv 0 Tf 0 0 0 rg ");
  EXPECT_LINE(s, "annot 1 /Stamp rect=10 742 90 712 name=/Draft f=4 contents=Bozza");
  // Without a width and height the rectangle is a single point at 842 - 200 = 642.
  EXPECT_LINE(s, "annot 1 /Text rect=10 642 10 642 f=4 contents=Promemoria");
  const std::string dr = test_files::ReadAll(file);
  EXPECT_NE(dr.find("/DR << /Font <<\r/Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica"),
            std::string::npos);
  EXPECT_EQ(dr.find("/NeedAppearances"), std::string::npos);  // no fields, nothing to make
}

TEST_F(Interactive, ScriptsOfTheDocumentAndItsPages) {
  const auto file = dir / "scripts.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.OnDocEvent(0, "lost();");  // no page yet: never written
  q.BeginPage();
  q.OnDocEvent(0, "x");        // one character: a complete stream
  q.OnDocEvent(1, "chiusa();");
  // Scripts for the same event are joined in the order given, so the file must hold a();b(); in
  // one piece.
  q.OnDocEvent(2, "a();");
  q.OnDocEvent(2, "b();");
  q.OnDocEvent(3, "c();");
  q.OnDocEvent(9, "ignored();");
  q.BeginPage();
  q.EndDoc();
  const std::string s = Summary(file);
  EXPECT_LINE(s, "catalog /OpenAction");
  EXPECT_LINE(s, "catalog /AA");
  const std::string raw = test_files::ReadAll(file);
  EXPECT_NE(raw.find("a();b();"), std::string::npos);
  EXPECT_EQ(raw.find("lost();"), std::string::npos);
  // A single character is the shortest script, so a wrong length or a lost line end around it
  // would show here.
  EXPECT_NE(raw.find("stream\nx\nendstream"), std::string::npos);
  std::string page1;
  // The page records are indexed by page number, counted from 1. qpdf then prints the page's own
  // dictionary.
  ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(Internals(q).pageRecords[1].objectNumber) + " " +
                        Quoted(file),
                    &page1),
            0);
  EXPECT_NE(page1.find("/AA"), std::string::npos) << page1;
  std::string page2;
  ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(Internals(q).pageRecords[2].objectNumber) + " " +
                        Quoted(file),
                    &page2),
            0);
  // The scripts belong to the page that was open when they were given and do not pass to the next.
  EXPECT_EQ(page2.find("/AA"), std::string::npos) << page2;
}

TEST_F(Interactive, LayerLinksAndSwappedPages) {
  const auto file = dir / "switch.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.BeginPage();
  q.BeginLayer("alfa");
  q.EndLayer();
  q.DefineRef("primo");
  // Of the four names only alfa exists as a layer. The script still tests all of them, since names
  // are compared in the viewer when the link is used.
  q.LinkTo("layer:ON(alfa, B) OFF( c ) TOGGLE(d'x)");
  q.LinkTo("layer:ON(alfa");  // no closing bracket: refused, nothing written
  EXPECT_EQ(q.ErrNumber(), 5);
  q.BeginLayer("Livello A");
  q.EndLayer();
  q.LinkTo("layer:OFF(Livello A)");  // the link's blanks are gone: names are compared without theirs
  q.BeginPage();
  q.LinkTo("ref:primo");
  // Swaps the pages after links and names were made. Both have to move with their page and not
  // stay with its old number.
  q.SwapPages(1, 2);
  q.EndDoc();
  const std::string raw = test_files::ReadAll(file);
  // Names are compared in capitals, as BeginLayer compares them.
  EXPECT_NE(raw.find("if (ocgArray[i].name.split(' ').join('').toUpperCase() == 'ALFA') { ocgArray[i].state = true; };\r"
                     "if (ocgArray[i].name.split(' ').join('').toUpperCase() == 'B') { ocgArray[i].state = true; };\r"
                     "if (ocgArray[i].name.split(' ').join('').toUpperCase() == 'C') { ocgArray[i].state = false; };\r"
                     "if (ocgArray[i].name.split(' ').join('').toUpperCase() == 'D\\'X') { ocgArray[i].state = !ocgArray[i].state; };\r}"),
            std::string::npos);
  EXPECT_NE(raw.find("if (ocgArray[i].name.split(' ').join('').toUpperCase() == 'LIVELLOA') "
                     "{ ocgArray[i].state = false; };\r}"),
            std::string::npos);
  const std::string s = Summary(file);
  EXPECT_EQ(Count(s, "annot 2 /Link"), 2) << s;  // the first page (two layer links) moved to the second place
  // The place was defined on the first page, which is now the second.
  EXPECT_LINE(s, "dest /" + ResourcePrefix(q) + "REF_primo page=2 view=/FitB");
}

// Reads a binary PGM (P5) image.
bool ReadPgm(const std::string& bytes, int& w, int& h, std::string& pixels) {
  // Reading with >> skips the white space between the fields of the header, but the pixels are raw
  // bytes.
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Exactly one byte separates the header from the pixels. Skipping white space here would swallow
  // pixels whose value happens to be that of a blank.
  in.get();
  if (magic != "P5" || w <= 0 || h <= 0) return false;
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), '\0');
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // A file that ends early is refused, so the test does not take the zeros of the buffer for black
  // pixels.
  return in.gcount() == static_cast<std::streamsize>(pixels.size());
}

TEST_F(Interactive, LayersRenderAsTheirStartStateSays) {
  const auto file = dir / "layers.pdf";
  Quire q;
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  // The title heads the list of layers, as the order line below shows.
  q.SetDocProperty("Livelli");
  q.BeginPage();
  q.SetColorFill("Black");
  q.BeginLayer("Visibile");
  // Each square lies in its own place, so one pixel in its middle tells whether its layer was
  // drawn.
  q.DrawRect(0, 0, 100, 100, 5);
  q.EndLayer();
  q.BeginLayer("Nascosto", false);
  q.DrawRect(200, 0, 100, 100, 5);
  q.EndLayer();
  // Draws nothing. It checks that a child layer is listed in brackets after its parent.
  q.BeginLayer("figlio", true, true, "Visibile");
  q.EndLayer();
  q.BeginLayer("VISIBILE", false);  // the same layer: its first start state holds
  q.DrawRect(0, 200, 100, 100, 5);
  q.EndLayer();
  // One of the two layers is hidden and the other visible, so a rule that asked for all of them
  // would leave this square white.
  q.BeginConditionalLayer("nascosto, visibile", 0);  // any on: shown
  q.DrawRect(200, 200, 100, 100, 5);
  q.EndConditionalLayer();
  q.BeginConditionalLayer("", 2);  // no layers: a membership all the same
  q.DrawRect(400, 200, 100, 100, 5);
  q.EndConditionalLayer();
  q.EndDoc();
  const std::string s = Summary(file);
  EXPECT_LINE(s, "ocg Visibile on");
  EXPECT_LINE(s, "ocg Nascosto off");
  EXPECT_LINE(s, "ocg figlio on");
  EXPECT_LINE(s, "order Livelli Visibile [figlio] Nascosto");
  std::string ppm;
  // At 18 dots per inch one pixel covers 4 points, which keeps the picture small.
  ASSERT_EQ(RunTool("pdftoppm -r 18 -gray -f 1 -l 1 " + Quoted(file) + " " + Quoted(dir / "r"), &ppm), 0) << ppm;
  int w = 0, h = 0;
  std::string px;
  ASSERT_TRUE(ReadPgm(test_files::ReadAll(dir / "r-1.pgm"), w, h, px));
  auto at = [&](float xPt, float yPt) {  // y down from the top, in points
    // For example, the point (250, 50) is read from column 62 and row 12.
    const int x = static_cast<int>(xPt * 18 / 72), y = static_cast<int>(yPt * 18 / 72);
    return static_cast<unsigned char>(px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(x)]);
  };
  // The limits 64 and 192 leave room for rounding at the edges and for small differences in grey
  // between renderers.
  EXPECT_LT(at(50, 50), 64);    // visible layer drawn
  EXPECT_GT(at(250, 50), 192);  // hidden layer not drawn
  EXPECT_LT(at(50, 250), 64);   // second use of the visible layer
  EXPECT_LT(at(250, 250), 64);  // any of the two on
  EXPECT_LT(at(450, 250), 64);  // empty membership: no condition
}

TEST_F(Interactive, ArchivalDocumentsRefuseWhatTheyMayNotHold) {
  const auto file = dir / "pdfa.pdf";
  test_files::WriteAll(dir / "a.txt", "abc");
  Quire q;
  q.SetPDFa(true);
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.BeginPage();
  // Gives the links below an object to lie on.
  q.DrawRect(10, 10, 10, 10);
  // Checks the number and source of the error and clears it, so that each call has to raise its
  // own. Without the reset, a call that was quietly accepted could pass on the error of the one
  // before it.
  const auto refused = [&](const char* method) {
    EXPECT_EQ(q.ErrNumber(), 5) << method;
    EXPECT_EQ(q.ErrSource(), std::string("Quire.") + method);
    Internals(q).errNumber = 0;
  };
  EXPECT_FALSE(q.AddAttach((dir / "a.txt").string()));
  refused("AddAttach");
  std::string path = (dir / "a.txt").string();
  q.DrawPlaceHolder(path, 512);
  refused("DrawPlaceHolder");
  q.OnDocEvent(2, "x();");
  refused("OnDocEvent");
  // A refused entry returns an empty id and takes no number, so the allowed entry below is still
  // @2, right after the root.
  EXPECT_EQ(q.AddBookmark("s", 1, 5, 0, 0, 0, 0, "script:x();"), "");
  refused("AddBookmark");
  q.LinkTo("script:x();");
  refused("LinkTo");
  q.LinkTo("layer:ON(a)");
  refused("LinkTo");
  q.DrawField("f", 0, 0, 0, 10, 10, "");
  refused("DrawField");
  q.BeginLayer("a");
  refused("BeginLayer");
  q.BeginConditionalLayer("a");
  refused("BeginConditionalLayer");
  // What PDF/A allows still goes: links to pages and addresses, outline views.
  q.LinkTo("http://example.org");
  EXPECT_EQ(q.AddBookmark("v", 1), "@2");
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  const std::string s = Summary(file);
  // Refusing the call is not enough if an empty dictionary is written all the same, so the catalog
  // must lack these keys too.
  EXPECT_EQ(s.find("catalog /Names"), std::string::npos);
  EXPECT_EQ(s.find("catalog /AcroForm"), std::string::npos);
  EXPECT_EQ(s.find("catalog /OpenAction"), std::string::npos);
  EXPECT_EQ(s.find("catalog /OCProperties"), std::string::npos);

  // Switching PDF/A on after a script was given is refused the same way.
  Quire r;
  ASSERT_FALSE(r.BeginDoc((dir / "later.pdf").string()).empty());
  // The script is already part of the document, so it is now the switch to PDF/A that has to give
  // way.
  r.OnDocEvent(2, "x();");
  r.SetPDFa(true);
  EXPECT_EQ(r.ErrNumber(), 5);
  EXPECT_EQ(r.ErrSource(), "Quire.SetPDFa");
  r.EndDoc();
}

TEST_F(Interactive, EncryptedInteractiveObjectsStayReadable) {
  const auto file = dir / "locked.pdf";
  test_files::WriteAll(dir / "a.txt", "contenuto");
  Quire q;
  // Set before BeginDoc so that everything written afterwards is encrypted.
  q.SetProtection(4096 + 4, "owner", "");
  ASSERT_FALSE(q.BeginDoc(file.string()).empty());
  q.SetDocProperty("Protetto");
  q.BeginPage();
  // Layer, field, attachment and script each put strings or streams into objects of their own. One
  // encrypted with another object's key, or left plain, would come back garbled in the lines
  // below.
  q.BeginLayer("A");
  q.EndLayer();
  q.DrawField("campo", 3, 10, 10, 50, 20, "uno|due", 1);
  EXPECT_TRUE(q.AddAttach((dir / "a.txt").string()));
  q.OnDocEvent(8, "y();");
  q.EndDoc();
  const std::string s = Summary(file);
  // The keys of the names are encrypted strings too, so this also shows that they decrypt to the
  // names given.
  EXPECT_LINE(s, "names /EmbeddedFiles a.txt");
  EXPECT_LINE(s, "names /JavaScript globalscript");
  EXPECT_LINE(s, "order Protetto A");
  EXPECT_LINE(s, "field campo /Ch value=uno default=uno flags=131072 page=1 opt=uno|due");
  std::string saved;
  // Takes the way through the encrypted stream, which the summary's lines do not compare.
  ASSERT_EQ(RunTool("pdfdetach -save 1 -o " + Quoted(dir / "out.txt") + " " + Quoted(file), &saved), 0) << saved;
  EXPECT_EQ(test_files::ReadAll(dir / "out.txt"), "contenuto");
}

}  // namespace
}  // namespace pdf
