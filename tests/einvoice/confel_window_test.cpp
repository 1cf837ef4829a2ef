// The import window offscreen: opened through the window registry, its boxes bound to the
// work, focus and help, the whole road of one invoice, and the print of its image.
#include "einvoice/windows/confel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "confel_fixture.h"
#include "platform/forms/forms.h"
#include "shell/registry.h"
#include "support/label_overlap.h"

namespace einvoice {
namespace {

namespace t = platform::test;
using einvoice_test::kCoge;

// Runs the command through the shell and returns what it wrote to standard output. A command that
// cannot be started gives an empty string and the exit status is dropped, so callers judge by the
// text alone; they add "2>&1" so that a tool's own error shows in the failed check.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    // fgets takes at most 511 characters at a time; a longer line arrives in several pieces, which
    // the loop joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

class ConfelWindow : public einvoice_test::ConfelFixture {
 public:
  // The window goes first and the base fixture last: unloading a form and running its pending
  // events may still need the scripted boxes and the home, which ConfelFixture::TearDown takes
  // away. The handlers are cleared before that, so none left by a failed test meets a later
  // window.
  void TearDown() override {
    t::ClearModalHandlers();
    if (platform::IsFormLoaded<confel>()) platform::UnloadForm<confel>();
    t::ProcessEvents();
    ConfelFixture::TearDown();
  }
  // Opens the window through the registry and runs `body` while it is shown.
  void WithWindow(const std::function<void(confel&)>& body) {
    RegisterEinvoiceWindows();
    // Tells an opened window from a name that merely has an opener: the flag is set in the
    // handler, so it stays false when no modal form was shown.
    bool ran = false;
    // The handler has to be in place before the window opens, because the modal call below does
    // not come back until the window is closed.
    t::OnNextModal([&](platform::Form& f) {
      ran = true;
      // The cast is unchecked: it relies on the registry opening a confel under the name used
      // below.
      body(static_cast<confel&>(f));
      // A body may close the window itself, as the exit test does; otherwise it is unloaded here
      // so that the modal call can end. A failed ASSERT in the body returns from the body alone,
      // so this line still runs.
      if (f.IsLoaded()) f.Unload();
    });
    EXPECT_TRUE(shell::OpenRegisteredWindow("confel"));
    t::ProcessEvents();
    EXPECT_TRUE(ran);
  }
};

TEST_F(ConfelWindow, OpensWithTheYearTheDriveAndTheFirstStatusText) {
  WithWindow([&](confel& w) {
    EXPECT_EQ(w.Caption(), "Importa Fatture Elettroniche");
    EXPECT_EQ(w.ClientWidth(), 15960);
    EXPECT_EQ(w.ClientHeight(), 11205);
    EXPECT_EQ(w.Label4.Caption(), "ZERBO  Importa Fatture Elettroniche");
    EXPECT_EQ(w.Text3.Text(), "2019");
    EXPECT_EQ(w.Text6.Text(), "C:");
    EXPECT_EQ(w.StatusBar1.SimpleText(), " Seleziona l'azienda e la fattura tramite i pulsanti verdi");
    for (platform::TextBox* b : {&w.Text1, &w.Text2, &w.Text3, &w.Text4, &w.Text5, &w.Text6, &w.Text8}) {
      EXPECT_TRUE(b->Locked());
    }
    // The boxes run from 0 to 94: 0 is the additional number, 1 to 89 are emptied after an import
    // and 90 to 94 are the ventilation flags.
    EXPECT_EQ(w.Tx.Count(), 95);
    // These three limits equal the widths of the register's fields (14, 45 and 3 characters), so
    // text typed here is not cut when the record is written.
    EXPECT_EQ(w.Tx(kDocumentNumber).MaxLength(), 14);
    EXPECT_EQ(w.Tx(kExtraDescription).MaxLength(), 45);
    EXPECT_EQ(w.Tx(kAdditionalNumber).MaxLength(), 3);
    EXPECT_EQ(w.Command1.ToolTipText(), "Importa in Contabilita'");
    EXPECT_EQ(w.Command3.ToolTipText(), "Visualizza elenco fatture importate");
    EXPECT_EQ(w.Command16.ToolTipText(), "Stampa il documento");
    EXPECT_EQ(w.Command19.ToolTipText(), "Esci");
    // Comparing with an empty list, rather than asking whether the list is empty, makes a failure
    // print the controls at fault.
    EXPECT_EQ(test_support::LabelsUnderControls(w), std::vector<std::string>{});
    EXPECT_EQ(test_support::LabelsReadOutOfOrder(w), std::vector<std::string>{});
    EXPECT_EQ(test_support::ControlsCutOff(w), std::vector<std::string>{});
    // Nothing lies over a box or button, so a click on it reaches it.
    EXPECT_EQ(test_support::ControlsCovered(w), std::vector<std::string>{});
  });
  // The fixture's home has the drive file and the year file, so opening has nothing to report.
  EXPECT_TRUE(Boxes().log.empty());
}

// Box 5 is trimmed and selected when it gets the focus, while boxes 0 and 84 keep their blanks.
// The events must run after each SetFocus, since the focus work is checked right after them.
TEST_F(ConfelWindow, FocusTrimsInvoiceBoxesSelectsThemAndShowsHelp) {
  WithWindow([&](confel& w) {
    w.Tx(0).SetText(" EL");
    w.Tx(0).SetFocus();
    t::ProcessEvents();
    EXPECT_EQ(w.Tx(0).Text(), " EL");
    EXPECT_EQ(w.StatusBar1.SimpleText(), " Descrizione aggiuntiva numero 3 caratteri ");
    w.Tx(5).SetText("  07100 ");
    w.Tx(5).SetFocus();
    t::ProcessEvents();
    EXPECT_EQ(w.Tx(5).Text(), "07100");
    // Five is the length of the trimmed "07100": the selection is made after the trimming and
    // covers the whole text.
    EXPECT_EQ(w.Tx(5).SelLength(), 5);
    EXPECT_EQ(w.StatusBar1.SimpleText(), "") << "a box without help of its own shows none";
    w.Tx(84).SetText(" X ");
    w.Tx(84).SetFocus();
    t::ProcessEvents();
    EXPECT_EQ(w.Tx(84).Text(), " X ");
  });
}

TEST_F(ConfelWindow, TheRoadOfOneInvoiceFromCompanyToRegister) {
  WriteArchives();
  WithWindow([&](confel& w) {
    Picks().answers = {2};
    t::ClickButton(w.Command4);
    // The second line offered is company 12, as the archives hold companies 3 and 12; the answer
    // is a line of the list, not a company number.
    EXPECT_EQ(w.Text8.Text(), "12 ");
    EXPECT_EQ(w.Text2.Text(), "01234567890");
    Dialogs().files = {InvoiceFile("IT01234567890_FPR01.xml", einvoice_test::SaleInvoice())};
    t::ClickButton(w.Command2);
    EXPECT_EQ(w.Text5.Text(), "IT01234567890_FPR01.xml");
    EXPECT_EQ(w.Tx(kSellerName).Text(), "SOCIETA' ALPHA SRL");
    EXPECT_EQ(w.Tx(kRegistrationKind).Text(), "Fattura Emessa");
    EXPECT_EQ(w.Tx(kDocumentTotal).Text(), " 1320");
    // The title carries the first 34 characters of the company's name, the width of the pick
    // list's name column, so "SASSARI" ends as "SASSA".
    EXPECT_EQ(w.Label4.Caption(),
              "ZERBO  Importa Fatture Elettroniche SOCIETA' ALPHA SRL - SEDE DI SASSA N.FT/123 Del 05/03/2019");
    // One answer for each of the four clicks, in their order: VAT codes 210 and 212 for rows 1 and
    // 2, the second sub-account offered for row 2, and the first posting reason.
    Picks().answers = {10, 12, 2, 1};
    t::ClickButton(w.VatButton(1));
    t::ClickButton(w.VatButton(2));
    t::ClickButton(w.SubAccountButton(2));
    t::ClickButton(w.Command15);
    EXPECT_EQ(w.Tx(59).Text(), "210");
    EXPECT_EQ(w.Tx(73).Text(), "4   ");
    EXPECT_EQ(w.Tx(kPostingReason).Text(), " 1 ");
    w.Tx(kBranch).SetText("002");  // typed by the user: reaches the record
    Boxes().log.clear();
    t::ClickButton(w.Command1);
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_EQ(Boxes().log[0].prompt, "Documento correttamente importato, protocollo n. 1");
    EXPECT_EQ(w.Tx(kSellerName).Text(), "");
    EXPECT_EQ(w.Text5.Text(), "");
    EXPECT_EQ(w.Tx(kBranch).Text(), "");
  });
  const std::string reg = Read(kCoge + "12/imfe12.019");
  ASSERT_EQ(reg.size(), 600u);
  // Offsets here are one less than the record's positions: 84 is position 85, the branch, and 264
  // is position 265, where the 23-character file name is filled to 25.
  EXPECT_EQ(reg.substr(84, 3), "002");
  EXPECT_EQ(reg.substr(264, 25), "IT01234567890_FPR01.xml  ");
}

// A series of invoices with the same ventilation: after an import the invoice's boxes and
// its name are emptied, while the additional number and the ventilation flags (each at
// least "0") stay, through the next invoice's analysis into its registration.
TEST_F(ConfelWindow, TheVentilationFlagsStayForTheNextInvoice) {
  WriteArchives();
  WithWindow([&](confel& w) {
    Picks().answers = {2};
    t::ClickButton(w.Command4);
    const auto chooseAndComplete = [&](const std::string& name, const std::string& number) {
      einvoice_test::Invoice invoice = einvoice_test::SaleInvoice();
      invoice.bodies[0].number = number;
      Dialogs().files = {InvoiceFile(name, invoice)};
      t::ClickButton(w.Command2);
      // Three answers are enough: the posting reason is not picked, because the analysis has
      // already proposed one that the import accepts.
      Picks().answers = {10, 12, 2};
      t::ClickButton(w.VatButton(1));
      t::ClickButton(w.VatButton(2));
      t::ClickButton(w.SubAccountButton(2));
    };
    chooseAndComplete("prima.xml", "FT/123");
    // The second line of the ventilation list sets the flag "1"; button n writes box 89 + n, so
    // buttons 1 and 4 reach boxes 90 and 93.
    Picks().answers = {2, 2};
    t::ClickButton(w.VentilationButton(1));
    t::ClickButton(w.VentilationButton(4));
    EXPECT_EQ(w.Tx(90).Text(), "1");
    EXPECT_EQ(w.Tx(93).Text(), "1");
    w.Tx(kAdditionalNumber).SetText("EL2");
    Boxes().log.clear();
    t::ClickButton(w.Command1);
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_EQ(Boxes().log[0].prompt, "Documento correttamente importato, protocollo n. 1");
    for (int i = 1; i <= 89; ++i) EXPECT_EQ(w.Tx(i).Text(), "") << "Tx(" << i << ")";
    EXPECT_EQ(w.Text5.Text(), "");
    EXPECT_EQ(w.Tx(kAdditionalNumber).Text(), "EL2");
    // The flags of rows 2, 3 and 5 were not picked and read "0" because the import fills an empty
    // flag before it writes the record.
    const char* flags[] = {"1", "0", "0", "1", "0"};
    for (int i = 90; i <= 94; ++i) EXPECT_EQ(w.Tx(i).Text(), flags[i - 90]) << "Tx(" << i << ")";

    // The next invoice is read beside the flags and registered with them.
    chooseAndComplete("seconda.xml", "FT/124");
    for (int i = 90; i <= 94; ++i) EXPECT_EQ(w.Tx(i).Text(), flags[i - 90]) << "Tx(" << i << ")";
    Boxes().log.clear();
    t::ClickButton(w.Command1);
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_EQ(Boxes().log[0].prompt, "Documento correttamente importato, protocollo n. 2");
  });
  const std::string reg = Read(kCoge + "12/imfe12.019");
  ASSERT_EQ(reg.size(), 1200u);
  for (const std::size_t start : {std::size_t{0}, std::size_t{600}}) {
    std::string stored;
    // The five summary rows lie 32 characters apart in the record, with the flag at offset 106 of
    // the first: 106, 138, 170, 202 and 234.
    for (int row = 0; row < 5; ++row) stored += reg[start + 106 + 32 * static_cast<std::size_t>(row)];
    EXPECT_EQ(stored, "10010") << "record " << start / 600 + 1;
  }
  EXPECT_EQ(reg.substr(67, 3), "EL2");
  EXPECT_EQ(reg.substr(600 + 67, 3), "ELE");  // the next invoice's reader puts "ELE" there
  EXPECT_EQ(reg.substr(600 + 264, 25), "seconda.xml" + std::string(14, ' '));
}

TEST_F(ConfelWindow, PrintsOneLandscapePageAndCancelPrintsNothing) {
  const std::string pdf = Host("stampa.pdf").string();
  WithWindow([&](confel& w) {
    t::ClickButton(w.Command16);  // the printer dialog is cancelled
    ASSERT_EQ(Dialogs().printerProposals.size(), 1u);
    EXPECT_TRUE(Dialogs().printerProposals[0].landscape);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The dialog's next answer is a PDF path, so the second click prints to that file; with no
    // answer queued the first click was a cancel.
    Dialogs().printers = {pdf};
    t::ClickButton(w.Command16);
  });
  EXPECT_TRUE(Boxes().log.empty());
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  int pages = 0;
  const auto pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  // A blank in the sscanf format matches any run of blanks, so the columns in which pdfinfo lines
  // up its values do not matter.
  ASSERT_EQ(std::sscanf(info.c_str() + pagesAt, "Pages: %d", &pages), 1);
  EXPECT_EQ(pages, 1);
  // Page size: "Page size:      841.89 x 595.276 pts (A4)" or letter, wider than high.
  const auto at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  double width = 0, height = 0;
  ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info;
  EXPECT_GT(width, height);
  // The page holds the window's image.
  const std::string images = RunCommand("pdfimages -list '" + pdf + "' 2>&1");
  // In the table of pdfimages this row is page 1, image number 0, of type image: the picture
  // itself and not a mask.
  EXPECT_NE(images.find("\n   1     0 image"), std::string::npos) << images;
  // No temporary file is left beside it.
  int files = 0;
  // The iterator does not go down into folders, so the files below drive_c are not counted and the
  // PDF should be the one file in the home itself.
  for (const auto& e : std::filesystem::directory_iterator(Host(""))) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(ConfelWindow, ThePrintIntoAFolderThatIsMissingSaysSo) {
  WithWindow([&](confel& w) {
    // The folder "manca" is not created by the fixture, so the print has nowhere to write and must
    // end in one message rather than in silence.
    Dialogs().printers = {Host("manca/stampa.pdf").string()};
    t::ClickButton(w.Command16);
  });
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_NE(Boxes().log[0].prompt.find("Stampa non riuscita"), std::string::npos);
}

TEST_F(ConfelWindow, ExitClosesTheWindow) {
  WithWindow([&](confel& w) {
    t::ClickButton(w.Command19);
    // Checked while the handler is still running: the click itself unloads the window, and
    // WithWindow then finds nothing left to close.
    EXPECT_FALSE(w.IsLoaded());
  });
  EXPECT_EQ(t::ModalDepth(), 0);
}

// A picture of the window with an invoice read, for a look by eye: set MOVARA_SCREENSHOTS.
TEST_F(ConfelWindow, Screenshot) {
  const char* folder = ::getenv("MOVARA_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  WriteArchives();
  WithWindow([&](confel& w) {
    Picks().answers = {2};
    t::ClickButton(w.Command4);
    Dialogs().files = {InvoiceFile("IT01234567890_FPR01.xml", einvoice_test::SaleInvoice())};
    t::ClickButton(w.Command2);
    EXPECT_TRUE(t::SaveScreenshot(w, std::string(folder) + "/confel.png"));
  });
}

}  // namespace
}  // namespace einvoice
