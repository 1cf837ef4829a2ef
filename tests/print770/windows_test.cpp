// The print windows, driven on the offscreen platform: reached through the window registry as
// the 770 menu reaches them, printing through the stand-in templates, the finished document
// handed to a recording opener in place of the desktop's file handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "print770/print_run.h"
#include "print770/windows/ImpeCU.h"
#include "print770/windows/laser770.h"
#include "print770/windows/vqsx.h"
#include "print_fixtures.h"
#include "recordfiles/basew1.h"
#include "recordfiles/short_lock_wait.h"
#include "shell/registry.h"
#include "support/child_process.h"
#include "support/held_lock.h"
#include "support/label_overlap.h"

namespace print770 {
namespace {

namespace t = platform::test;
using namespace fixtures;
namespace tf = pdf::test_files;

class PrintWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    recordfiles::CloseAllChannels();
    tree.InstallTemplates();
    std::string r1 = FrontRecord("RSSMRA70C15H501Z", "ROSSI", "MARIO");
    Put(r1, 203, "3");  // the intermediary's record in SOGGETO
    Put(r1, 207, "INTRMD80A01H501Q");
    std::string r3 = "$" + Blank(1199);
    Put(r3, 246, "1");
    Put(r3, 248, "05072019");
    tree.WriteFrontFile(r1, ArchiveTable(2), r3);
    tree.WritePayments({Payment{}, Payment{}});
    SetDocumentOpenerForTests([this](const fs::path& p, std::string*) {
      opened.push_back(p);
      return true;
    });
    RegisterPrint770Windows();
  }
  void TearDown() override {
    SetDocumentOpenerForTests({});
    t::ClearModalHandlers();
    recordfiles::CloseAllChannels();
  }

  TempHome home;
  SetTree tree{home};
  platform::ScopedScriptedMessageBoxes boxes;
  std::vector<fs::path> opened;
};

TEST_F(PrintWindows, TheMenusStampaModello770PrintsAndOpensTheDocument) {
  bool shown = false;
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<laser770&>(f);
    shown = true;
    EXPECT_EQ(w.Caption(), "Stampa modello 770");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(w.Check(i).Value(), 1) << i;
    EXPECT_EQ(w.Esci.ToolTipText(), "Torna al Menu' principale");
    w.Check(1).SetValue(0);
    t::ClickButton(w.Command1);
  });
  EXPECT_TRUE(shell::OpenRegisteredWindow("laser770"));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(platform::IsFormLoaded<laser770>());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], tree.Year() / "770out.pdf");
  std::string pages;
  tf::RunTool("qpdf --show-npages " + Sh(opened[0]), &pages);
  EXPECT_EQ(pages, "4\n");  // ST01, ST02, sv01, sx02
  EXPECT_TRUE(boxes->log.empty());
  const std::string rcu = tf::ReadAll(tree.Data("RCU7.018"));
  EXPECT_EQ(rcu[126], 'X');
  EXPECT_EQ(rcu[426], 'X');
}

TEST_F(PrintWindows, EsciWritesNothingAndAFailedPrintKeepsTheWindow) {
  const std::string before = Md5(tree.Data("RCU7.018"));
  const std::vector<fs::path> others = {tree.Data("FCU7.018"), home / "drive_c/tevo/dcu.dat", home / "drive_c/disco.ute"};
  std::vector<std::string> sums;
  for (const fs::path& p : others) sums.push_back(Md5(p));
  t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<laser770&>(f).Esci); });
  shell::OpenRegisteredWindow("laser770");
  EXPECT_FALSE(fs::exists(tree.Year() / "770out.pdf"));
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(Md5(others[i]), sums[i]) << others[i];

  fs::remove(tree.Year() / "fr02.pdf");
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<laser770&>(f);
    t::ClickButton(w.Command1);
    EXPECT_TRUE(w.IsLoaded());  // no success: the window stays for another try
    t::ClickButton(w.Esci);
  });
  shell::OpenRegisteredWindow("laser770");
  ASSERT_EQ(boxes->log.size(), 1u);
  EXPECT_NE(boxes->log[0].prompt.find("fr02.pdf"), std::string::npos) << boxes->log[0].prompt;
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Md5(tree.Data("RCU7.018")), before);
  EXPECT_FALSE(fs::exists(tree.Year() / "770out.pdf"));
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(Md5(others[i]), sums[i]) << others[i];
}

TEST_F(PrintWindows, CommitmentSheetBoxesKeysAndPrint) {
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<ImpeCU&>(f);
    EXPECT_EQ(w.Caption(), "Impegno alla presentazione telematica");
    EXPECT_EQ(w.Tx(2).Text(), "INTRMD80A01H501Q");
    EXPECT_EQ(w.Tx(3).Text(), "ROSSI MARIO");
    EXPECT_EQ(w.Tx(4).Text(), "RSSMRA70C15H501Z");
    EXPECT_EQ(w.Tx(5).Text(), "1");
    EXPECT_EQ(w.Tx(6).Text(), "Predisposta dal sogg. trasmittente");
    EXPECT_EQ(w.Tx(7).Text(), "05/07/2019");
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(w.Tx(i).Locked()) << i;
    t::PressKey(w.Tx(3), platform::kKeyReturn);
    EXPECT_EQ(t::FocusedControl(), &w.Tx(4));
    t::PressKey(w.Tx(7), platform::kKeyReturn);
    EXPECT_EQ(t::FocusedControl(), &w.Tx(1));
    t::PressKey(w.Tx(1), platform::kKeyUp);
    EXPECT_EQ(t::FocusedControl(), &w.Tx(1));
    t::PressKey(w.Tx(5), platform::kKeyUp);
    EXPECT_EQ(t::FocusedControl(), &w.Tx(4));
    t::ClickButton(w.Command1);
  });
  EXPECT_TRUE(shell::OpenRegisteredWindow("ImpeCU"));
  EXPECT_FALSE(platform::IsFormLoaded<ImpeCU>());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], tree.Year() / "impt.pdf");
  // The intermediary is named but the table is not there: said, and not created.
  ASSERT_EQ(boxes->log.size(), 1u);
  EXPECT_NE(boxes->log[0].prompt.find("SOGGETO"), std::string::npos);
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/tabcom/SOGGETO"));
}

TEST_F(PrintWindows, EscInABoxClosesEveryFile) {
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<ImpeCU&>(f);
    recordfiles::SetChannel(3, "c:\\disco.ute", 10);
    ASSERT_TRUE(recordfiles::OpenChannelForRead());
    t::PressKey(w.Tx(2), platform::kKeyEscape);
  });
  shell::OpenRegisteredWindow("ImpeCU");
  EXPECT_FALSE(platform::IsFormLoaded<ImpeCU>());
  EXPECT_FALSE(recordfiles::IsChannelOpen(3));
  EXPECT_TRUE(opened.empty());
}

TEST_F(PrintWindows, StandaloneSxThroughTheRegistryWritesInTheYearFolder) {
  ASSERT_TRUE(shell::HasWindowOpener("vqsx"));
  home.Write("drive_c/tevo/dcu.dat", "$007");
  EXPECT_TRUE(shell::OpenRegisteredWindow("vqsx"));
  EXPECT_FALSE(platform::IsFormLoaded<vqsx>());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], tree.Year() / "qsx7.pdf");
  std::string out;
  EXPECT_EQ(tf::QpdfCheck(opened[0], &out), 0) << out;
  // A hand-over file without a set: a message, no file.
  home.Write("drive_c/tevo/dcu.dat", "$  ");
  shell::OpenRegisteredWindow("vqsx");
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(boxes->log.size(), 1u);
  EXPECT_FALSE(fs::exists(tree.Year() / "qsx0.pdf"));
  EXPECT_FALSE(fs::exists(tree.Data("FCU0.018")));
}

// Messages speak of files in the drive form, never by a host path or a temporary name.
TEST_F(PrintWindows, MessagesNameFilesInTheDriveForm) {
  const std::string root = (platform::MovaraRoot() / "drive_c").string();
  EXPECT_EQ(InDriveForm("Impossibile scrivere il file " + root + "/tevo/brask/2018/.770out.pdf.k3x9q2.tmp: negato"),
            "Impossibile scrivere il file C:\\tevo\\brask\\2018\\770out.pdf: negato");
  EXPECT_EQ(InDriveForm("nulla da cambiare"), "nulla da cambiare");
  // A finished print the desktop cannot open names the file as the windows do.
  SetDocumentOpenerForTests([](const fs::path&, std::string* error) {
    *error = "nessun visualizzatore";
    return false;
  });
  t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<laser770&>(f).Command1); });
  shell::OpenRegisteredWindow("laser770");
  ASSERT_EQ(boxes->log.size(), 1u);
  EXPECT_EQ(boxes->log[0].prompt, "Il file C:\\tevo\\brask\\2018\\770out.pdf e' stato scritto ma non puo' essere "
                                  "aperto: nessun visualizzatore");
}

// Another program deletes a printed payment during the print: the window's closing box
// says that its mark was not updated, alone or after the words on a document that could
// not be opened; the document is opened all the same.
TEST_F(PrintWindows, TheClosingBoxCountsThePaymentsLeftUnmarked) {
  const std::string note =
      "Il segno di stampa non e' stato aggiornato su 1 versamento modificato o eliminato da un altro programma "
      "durante la stampa.";
  struct Case {
    bool viewer;
    std::string closing;
  } cases[] = {
      {true, note},
      {false, "Il file C:\\tevo\\brask\\2018\\770out.pdf e' stato scritto ma non puo' essere aperto: nessun "
               "visualizzatore\n" + note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewer);
    tree.WritePayments({Payment{}, Payment{}});
    boxes->log.clear();
    opened.clear();
    SetDocumentOpenerForTests([&](const fs::path& p, std::string* error) {
      opened.push_back(p);
      *error = "nessun visualizzatore";
      return c.viewer;
    });
    SetBeforeMarksForTests([&] {
      EXPECT_EQ(test_support::InChild([&] {
                  std::fstream f(tree.Data("RCU7.018"), std::ios::in | std::ios::out | std::ios::binary);
                  f.seekp(300);
                  f.put('*');
                  return f.good() ? 0 : 1;
                }),
                0);
    });
    t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<laser770&>(f).Command1); });
    shell::OpenRegisteredWindow("laser770");
    SetBeforeMarksForTests({});
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(boxes->log.size(), 1u);
    EXPECT_EQ(boxes->log[0].prompt, c.closing);
    EXPECT_EQ(boxes->log[0].style, platform::kOkOnly | platform::kIconExclamation);
    EXPECT_EQ(boxes->log[0].title, "Stampa modello 770");
    const std::string rcu = tf::ReadAll(tree.Data("RCU7.018"));
    EXPECT_EQ(rcu[126], 'X');
    EXPECT_EQ(rcu[300], '*');
    EXPECT_EQ(rcu[426], ' ');
  }
}

// Without a viewer the prints say so: the desktop's file handler missing, or ending at once
// without success, gets a message naming the written file in the drive form, for the 770
// print and the commitment sheet alike.
TEST_F(PrintWindows, APrintWithNoViewerSaysSo) {
  SetDocumentOpenerForTests({});
  home.Write("handler.sh", "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
  fs::permissions(home / "handler.sh", fs::perms::owner_all);
  struct Case {
    fs::path handler;
    std::string reason;
  } cases[] = {
      {home / "handler.sh", "il programma che apre i file (handler.sh) non ha potuto aprirlo (codice di uscita 3)"},
      {home / "no-handler", "Programma non trovato: " + (home / "no-handler").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    platform::SetDesktopHandlerForTests(c.handler);
    boxes->log.clear();
    t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<laser770&>(f).Command1); });
    shell::OpenRegisteredWindow("laser770");
    t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<ImpeCU&>(f).Command1); });
    shell::OpenRegisteredWindow("ImpeCU");
    std::vector<std::string> told;  // the commitment sheet's load also says that SOGGETO is missing
    for (const std::string& prompt : boxes->Prompts()) {
      if (prompt.find("scritto") != std::string::npos) told.push_back(prompt);
    }
    EXPECT_EQ(told, (std::vector<std::string>{
                        "Il file C:\\tevo\\brask\\2018\\770out.pdf e' stato scritto ma non puo' essere aperto: " + c.reason,
                        "Il file C:\\tevo\\brask\\2018\\impt.pdf e' stato scritto ma non puo' essere aperto: " + c.reason}));
    EXPECT_TRUE(fs::exists(tree.Year() / "770out.pdf"));
    EXPECT_TRUE(fs::exists(tree.Year() / "impt.pdf"));
  }
  platform::SetDesktopHandlerForTests({});
}

// A print window whose load cannot read its set does not open, and nothing is printed from
// it. Another program holds the set's front-page file (or, for the commitment sheet, the
// intermediary's record of SOGGETO) past the wait: Annulla at the box is the only box, and
// the menu's call comes back without a window; Riprova once the other program has let go
// opens the window on the values read, and its print prints them. A hand-over file that
// names no set is said once, and no window opens either.
TEST_F(PrintWindows, AWindowWhoseLoadReadNothingDoesNotOpen) {
  const ShortLockWait shortWait;
  std::string table(1500, ' ');
  table[1000] = '$';
  Put(table, 1020, "STUDIO VERDI");
  home.Write("drive_c/tevo/tabcom/SOGGETO", table);
  const fs::path fcu = tree.Data("FCU7.018");
  const auto commitment = [](platform::Form& f) {
    auto& w = static_cast<ImpeCU&>(f);
    EXPECT_EQ(w.Tx(1).Text().rfind("STUDIO VERDI ", 0), 0u) << w.Tx(1).Text();
    EXPECT_EQ(w.Tx(3).Text(), "ROSSI MARIO");
    EXPECT_EQ(w.Tx(7).Text(), "05/07/2019");
    t::ClickButton(w.Command1);
  };
  const auto print770 = [](platform::Form& f) {
    auto& w = static_cast<laser770&>(f);
    ASSERT_TRUE(w.Set().has_value());
    EXPECT_EQ(w.Set()->code, 7);
    t::ClickButton(w.Command1);
  };
  struct Case {
    const char* window;
    bool (*open)();
    fs::path held;
    off_t start, length;
    fs::path document;
    std::function<void(platform::Form&)> shown;  // checks the window and prints; none: printed at once
  };
  const Case cases[] = {
      {"ImpeCU", OpenImpeCU, fcu, 0, 0, tree.Year() / "impt.pdf", commitment},
      {"ImpeCU, SOGGETO held", OpenImpeCU, home / "drive_c/tevo/tabcom/SOGGETO", 1000, 500, tree.Year() / "impt.pdf",
       commitment},
      {"laser770", OpenLaser770, fcu, 0, 0, tree.Year() / "770out.pdf", print770},
      {"vqsx", OpenVqsx, fcu, 0, 0, tree.Year() / "qsx7.pdf", nullptr},
  };
  for (const Case& c : cases) {
    for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
      SCOPED_TRACE(testing::Message() << c.window << ", answer " << answer);
      const bool retry = answer == platform::kAnswerRetry;
      opened.clear();
      boxes->log.clear();
      fs::remove(c.document);
      test_support::HeldLock other(c.held.string(), c.start, c.length);
      ASSERT_TRUE(other.held());
      boxes->answers = {answer};
      boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
        if (retry) other.Release();
      };
      bool shown = false;
      if (c.shown) {
        t::OnNextModal([&](platform::Form& f) {
          shown = true;
          c.shown(f);
        });
      }
      EXPECT_EQ(c.open(), retry);
      boxes->onShow = nullptr;
      t::ProcessEvents();
      EXPECT_EQ(shown, retry && c.shown);
      EXPECT_EQ(t::ClearModalHandlers(), !retry && c.shown ? 1 : 0);
      ASSERT_EQ(boxes->log.size(), 1u) << boxes->log.back().prompt;
      EXPECT_EQ(boxes->log[0].style & 7, platform::kRetryCancel);
      EXPECT_NE(boxes->log[0].prompt.find(" e' in uso da un altro programma: la stampa non puo' leggerlo ora."),
                std::string::npos)
          << boxes->log[0].prompt;
      EXPECT_EQ(fs::exists(c.document), retry);
      EXPECT_EQ(opened.size(), retry ? 1u : 0u);
      EXPECT_FALSE(platform::IsFormLoaded<ImpeCU>());
      EXPECT_FALSE(platform::IsFormLoaded<laser770>());
      EXPECT_FALSE(platform::IsFormLoaded<vqsx>());
    }
  }
  home.Write("drive_c/tevo/dcu.dat", "$  ");
  for (const Case& c : {cases[0], cases[2], cases[3]}) {
    SCOPED_TRACE(c.window);
    boxes->log.clear();
    if (c.shown) t::OnNextModal([](platform::Form& f) { f.Unload(); });
    EXPECT_FALSE(c.open());
    t::ProcessEvents();
    EXPECT_EQ(t::ClearModalHandlers(), c.shown ? 1 : 0);
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"Nessuna CU indicata nel file di passaggio: scegliere prima "
                                                         "la CU dal menu."});
  }
}

// The print windows keep their labels whole and beside their boxes, and every control
// inside and uncovered.
TEST_F(PrintWindows, LayoutChecks) {
  t::OnNextModal([&](platform::Form& f) {
    EXPECT_EQ(test_support::LayoutFaults(f), std::vector<std::string>{}) << f.Caption();
    t::ClickButton(static_cast<laser770&>(f).Esci);
  });
  shell::OpenRegisteredWindow("laser770");
  t::OnNextModal([&](platform::Form& f) {
    EXPECT_EQ(test_support::LayoutFaults(f), std::vector<std::string>{}) << f.Caption();
    f.Unload();
  });
  shell::OpenRegisteredWindow("ImpeCU");
  EXPECT_EQ(t::ClearModalHandlers(), 0);
}

}  // namespace
}  // namespace print770
