#include "telematic/build.h"

#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/safefile.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/outside_folder.h"
#include "recordfiles/short_lock_wait.h"
#include "support/child_process.h"
#include "support/held_lock.h"
#include "support/save_under_way.h"
#include "telematic/report.h"
#include "telematic_fixture.h"

using namespace recordfiles;

namespace telematic {
namespace {

using telematic_test::kDati;

class TelematicBuild : public telematic_test::TelematicFixture {
 public:
  void SetUp() override {
    TelematicFixture::SetUp();
    Context().currentCuCode = "7";
    WriteSet(7, Front(), "$1  50");
    // Live records 3 and 7; 5 is live without a birth date; 4 is deleted.
    std::string employees;
    for (int k = 1; k <= 7; ++k) {
      if (k == 3) {
        employees += Employee("RSSMRA80A01H501U", "ROSSI", "01011980");
      } else if (k == 7) {
        employees += Employee("VRDLGU75C12F205G", "VERDI", "12031975");
      } else if (k == 5) {
        employees += Employee("BNCMRA90A01H501X", "BIANCHI", "        ");
      } else if (k == 4) {
        employees += Employee("NRIGNN85A01H501Y", "NERI", "01011985", '*');
      } else {
        employees += std::string(6000, ' ');
      }
    }
    Write(kDati + "DCU7.018", employees);
  }

  static BuildInputs Inputs(const std::string& kind, const std::string& record = "") {
    BuildInputs in;
    in.box[0] = "7";
    in.box[1] = kind == "T" ? "N" : kind;
    in.singleMode = kind == "T";
    in.box[2] = kind == "N" ? "" : "19021512345678901";
    in.box[3] = kind == "N" ? "" : "000012";
    in.box[4] = record;
    in.box[5] = "C:\\tevo\\brask\\2018\\dati\\";
    in.box[6] = "TCU7.019";
    in.producerTaxCode = "PRDCOD00A00A000W";
    return in;
  }

  std::string File() const { return Read(kDati + "TCU7.019"); }

  // The one box, titled "Accesso", of a run of kind N refused for its output's folder box
  // and name box.
  std::string RefusedOutput(const std::string& folder, const std::string& name) {
    boxes_->log.clear();
    BuildInputs in = Inputs("N");
    in.box[5] = folder;
    in.box[6] = name;
    EXPECT_FALSE(BuildTelematicFile(in).done);
    EXPECT_EQ(boxes_->log.size(), 1u);
    if (boxes_->log.empty()) return {};
    EXPECT_EQ(boxes_->log[0].title, "Accesso");
    return boxes_->log[0].prompt;
  }

  // A run of kind N over the set with a front page edited by `changes`: the file is
  // written when `problem` is empty; otherwise the run is refused with that one problem,
  // in its box and in the check report, and no file is written.
  BuildResult BuildFront(const std::map<int, std::string>& changes, const std::string& problem) {
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    std::filesystem::remove(root_ / (kDati + "reptel_TCU7.txt"));
    WriteSet(7, Front(changes), "$1  50");
    boxes_->log.clear();
    const BuildResult r = BuildTelematicFile(Inputs("N"));
    if (problem.empty()) {
      EXPECT_TRUE(r.done) << (boxes_->log.empty() ? std::string() : boxes_->log.back().prompt);
      return r;
    }
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.problems, std::vector<std::string>{problem});
    EXPECT_FALSE(Exists(kDati + "TCU7.019"));
    EXPECT_EQ(boxes_->log.size(), 1u);
    if (!boxes_->log.empty()) {
      EXPECT_NE(boxes_->log[0].prompt.find(problem), std::string::npos) << boxes_->log[0].prompt;
    }
    EXPECT_NE(Read(kDati + "reptel_TCU7.txt").find(problem + "\r\n"), std::string::npos);
    return r;
  }

  static std::string Types(const std::string& file) {
    std::string types;
    for (size_t at = 0; at + 1900 <= file.size(); at += 1900) types += file[at];
    return types;
  }
};

TEST_F(TelematicBuild, KindsOfSupplyWriteTheirRecords) {
  struct Case {
    std::string kind, record, types, zCounts, operation;
    int answers;  // Yes answers queued for the confirmation
  } cases[] = {
      {"N", "", "ABCDGDGZ", "000000001000000001000000002000000002", " ", 0},
      {"A", "7", "ABCDZ", "000000001000000001000000001000000000", "A", 1},
      {"S", "3", "ABCDGZ", "000000001000000001000000001000000001", "S", 1},
      {"T", "7", "ABCDGZ", "000000001000000001000000001000000001", " ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    boxes_->log.clear();
    for (int i = 0; i < c.answers; ++i) boxes_->answers.push_back(platform::kAnswerYes);
    boxes_->answers.push_back(platform::kAnswerYes);  // replace the earlier file
    BuildResult r = BuildTelematicFile(Inputs(c.kind, c.record));
    ASSERT_TRUE(r.done);
    const std::string file = File();
    ASSERT_EQ(file.size() % 1900, 0u);
    EXPECT_EQ(Types(file), c.types);
    for (size_t at = 0; at < file.size(); at += 1900) EXPECT_EQ(file.substr(at + 1897, 3), "A\r\n");
    const std::string z = file.substr(file.size() - 1900);
    EXPECT_EQ(z.substr(15, 36), c.zCounts);
    const size_t d = c.types.find('D') * 1900;
    EXPECT_EQ(file.substr(d + 41, 5), "00001");
    EXPECT_EQ(file.substr(d + 83, 1), c.operation);
    EXPECT_EQ(file.substr(d + 46, 17), c.kind == "N" ? std::string(17, '0') : "19021512345678901");
    EXPECT_EQ(file.substr(1900 + 90, 2), c.kind == "A" ? "10" : c.kind == "S" ? "01" : "00");
    EXPECT_EQ(r.totals[1], c.kind == "N" ? 2 : c.kind == "A" ? 0 : 1);
    ASSERT_FALSE(boxes_->log.empty());
    // Record 5 is live without a birth date: a run over the file says it left it out.
    EXPECT_EQ(boxes_->log[boxes_->log.size() - 2].prompt,
              c.kind == "N" ? "Memorizzazione regolarmente effettuata...\n\n1 dipendente escluso dal file per la "
                              "data di nascita mancante (vuota, a zeri o in lettere).\nL'elenco e' nel report "
                              "C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt"
                            : "Memorizzazione regolarmente effettuata...");
    EXPECT_EQ(r.leftOut.size(), c.kind == "N" ? 1u : 0u);
    EXPECT_EQ(boxes_->log[boxes_->log.size() - 2].title, "Creazione Telematico");
  }
  // Normal supply: the employees of records 3 and 7, in order, with their progressive numbers.
  boxes_->answers.push_back(platform::kAnswerYes);
  ASSERT_TRUE(BuildTelematicFile(Inputs("N")).done);
  const std::string file = File();
  EXPECT_EQ(file.substr(3 * 1900 + 25, 21), "RSSMRA80A01H501U00001");
  EXPECT_EQ(file.substr(4 * 1900 + 25, 21), "RSSMRA80A01H501U00001");
  EXPECT_EQ(file.substr(5 * 1900 + 25, 21), "VRDLGU75C12F205G00002");
}

TEST_F(TelematicBuild, ReportBesideTheFile) {
  BuildInputs in = Inputs("N");
  in.box[0] = "8";  // typed over after the pick: the report still names the set built
  BuildResult r = BuildTelematicFile(in);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.reportPath, "C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt");
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  std::vector<std::string> lines;
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "   CERTIFICAZIONE UNICA/2019 LAVORO DIPENDENTE ANNO 2018");
  EXPECT_EQ(lines[2], "Certificazione      :7");
  EXPECT_EQ(lines[3], "Sostituto           :ALFA COSTRUZIONI        ");
  EXPECT_EQ(lines[6], "Tipologia fornitura :N");
  EXPECT_EQ(lines[7], "Protocollo n.1 Sost :" + std::string(17, ' '));
  EXPECT_EQ(lines[9], "Percorso e nome file:C:\\tevo\\brask\\2018\\dati\\TCU7.019");
  EXPECT_EQ(lines[13], "Numero Dipendenti               2 ");
  // Amount totals print their whole cents with two decimals; the employees as a count.
  EXPECT_EQ(lines[14], "Totale Redditi                  0,00 ");
  EXPECT_EQ(lines[18], "                 di cui Acconto 0,00 ");
  EXPECT_EQ(lines[35], std::string(58, '-'));
  // The live record without a birth date, named after the totals.
  EXPECT_EQ(lines[36], "Dipendenti esclusi dal file telematico: 1");
  EXPECT_EQ(lines[38], "Record 5 - codice fiscale BNCMRA90A01H501X - BIANCHI: data di nascita mancante, dipendente "
                       "non trasmesso");
  EXPECT_EQ(lines[39], std::string(58, '-'));
  EXPECT_EQ(boxes_->log.back().prompt,
            "E'stato creato un report di questa comunicazione all'indirizzo C:\\tevo\\brask\\2018\\dati col nome "
            "reptel_TCU7.txt");
}

// A live employee whose birth date does not read as a number is left out as one without a
// birth date is: the file is the same byte for byte, and the report and the closing
// message name who was left out and why.
TEST_F(TelematicBuild, ALiveEmployeeLeftOutForItsBirthDateIsNamed) {
  ASSERT_TRUE(BuildTelematicFile(Inputs("N")).done);
  const std::string before = File();
  std::string employees = Read(kDati + "DCU7.018");
  employees.replace(4 * 6000, 6000, Employee("BNCMRA90A01H501X", "BIANCHI", "ABCDEFGH"));
  Write(kDati + "DCU7.018", employees);
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};  // replace the earlier file
  const BuildResult r = BuildTelematicFile(Inputs("N"));
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.exported, (std::vector<long>{3, 7}));
  ASSERT_EQ(r.leftOut.size(), 1u);
  EXPECT_EQ(r.leftOut[0], "Record 5 - codice fiscale BNCMRA90A01H501X - BIANCHI: data di nascita mancante "
                          "(\"ABCDEFGH\" non e' una data), dipendente non trasmesso");
  EXPECT_EQ(File(), before);
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  EXPECT_NE(report.find("Dipendenti esclusi dal file telematico: 1\r\n"), std::string::npos);
  EXPECT_NE(report.find(r.leftOut[0] + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("Numero Dipendenti               2 "), std::string::npos);
  bool told = false;
  for (const auto& box : boxes_->log) {
    told = told || box.prompt.find("1 dipendente escluso dal file") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

// The folder box may be typed with or without its closing separator: the file and its
// report go into that folder either way.
TEST_F(TelematicBuild, FolderTypedWithoutItsClosingSeparator) {
  for (const std::string folder : {"C:\\tevo\\brask\\2018\\dati", "C:\\tevo\\brask\\2018\\dati\\"}) {
    SCOPED_TRACE(folder);
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    BuildInputs in = Inputs("N");
    in.box[5] = folder;
    BuildResult r = BuildTelematicFile(in);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.filePath, "C:\\tevo\\brask\\2018\\dati\\TCU7.019");
    EXPECT_EQ(File().size(), 8u * 1900);
    EXPECT_EQ(r.reportPath, "C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt");
    EXPECT_FALSE(Exists("drive_c/tevo/brask/2018/datiTCU7.019"));
  }
}

// Message boxes that look at the report at the moment the closing box is shown.
class ReportWatchingBoxes : public platform::ScriptedMessageBoxes {
 public:
  std::function<void()> atClosingBox;
  int Show(const std::string& prompt, int style, const std::string& title) override {
    if (prompt.starts_with("Memorizzazione regolarmente effettuata") && atClosingBox) atClosingBox();
    return ScriptedMessageBoxes::Show(prompt, style, title);
  }
};

// The closing box names the report only once this run's report is complete on disk: an
// earlier run's report in its place is already replaced when the box is shown.
TEST_F(TelematicBuild, TheClosingBoxNamesTheReportOnceItIsWritten) {
  Write(kDati + "reptel_TCU7.txt", "the list of an earlier run\r\n");
  platform::ScopedService<ReportWatchingBoxes, platform::MessageBoxService, platform::SetMessageBoxService> boxes;
  std::string atTheBox;
  boxes->atClosingBox = [&] { atTheBox = Read(kDati + "reptel_TCU7.txt"); };
  const BuildResult r = BuildTelematicFile(Inputs("N"));
  ASSERT_TRUE(r.done);
  ASSERT_EQ(r.leftOut.size(), 1u);
  EXPECT_NE(atTheBox.find(r.leftOut[0] + "\r\n"), std::string::npos) << atTheBox;
  EXPECT_EQ(atTheBox.find("earlier run"), std::string::npos);
  EXPECT_EQ(atTheBox, Read(kDati + "reptel_TCU7.txt"));
  ASSERT_EQ(boxes->log.size(), 2u);
  EXPECT_NE(boxes->log[0].prompt.find("L'elenco e' nel report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt"),
            std::string::npos);
  EXPECT_EQ(boxes->log[1].prompt.rfind("E'stato creato un report", 0), 0u);
}

// A report that cannot be written (a folder in its place, a file-size limit that the
// telematic file passes and the report does not): the file is made, the closing box says
// the list could not be saved and lists the employees left out itself, and an earlier
// report stays as it was.
TEST_F(TelematicBuild, AReportThatCannotBeWrittenIsNotNamedAndTheListIsInTheBox) {
  const std::string notSaved = "Non e' stato possibile salvare l'elenco nel report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt:";
  // A folder at the report's name.
  std::filesystem::create_directory(root_ / (kDati + "reptel_TCU7.txt"));
  BuildResult r = BuildTelematicFile(Inputs("N"));
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.reportPath, "");
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].prompt, "Memorizzazione regolarmente effettuata...\n\n1 dipendente escluso dal file per la "
                                   "data di nascita mancante (vuota, a zeri o in lettere).\n" + notSaved + "\n" + r.leftOut[0]);
  EXPECT_EQ(boxes_->log[1].prompt,
            "Non e' stato possibile scrivere il report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / (kDati + "reptel_TCU7.txt")));
  // A set refused by the checks: its message does not point at a check report either.
  std::string employees = Read(kDati + "DCU7.018");
  const std::string good = employees;
  employees.replace(2 * 6000 + 66, 8, "31021980");
  Write(kDati + "DCU7.018", employees);
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};  // the file of the first run is replaced
  r = BuildTelematicFile(Inputs("N"));
  EXPECT_FALSE(r.done);
  ASSERT_EQ(boxes_->log.size(), 2u);
  boxes_->log.erase(boxes_->log.begin());
  EXPECT_TRUE(boxes_->log[0].prompt.ends_with(
      "\n\nNon e' stato possibile scrivere il report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt"))
      << boxes_->log[0].prompt;
  EXPECT_EQ(boxes_->log[0].prompt.find("L'elenco completo"), std::string::npos);
  Write(kDati + "DCU7.018", good);
  std::filesystem::remove(root_ / (kDati + "reptel_TCU7.txt"));

  // 200 employees left out make a report longer than the telematic file of the two others.
  employees.clear();
  for (int k = 1; k <= 200; ++k) employees += Employee("BNCMRA90A01H501X", "BIANCHI", "        ");
  employees += Employee("RSSMRA80A01H501U", "ROSSI", "01011980") + Employee("VRDLGU75C12F205G", "VERDI", "12031975");
  Write(kDati + "DCU7.018", employees);
  WriteSet(7, Front(), "$1 202");
  Write(kDati + "reptel_TCU7.txt", "the list of an earlier run\r\n");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};  // replace the earlier telematic file
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  {
    const FileSizeLimit limit(10 * 1900);  // the file's 8 records fit; the report's 200 lines do not
    r = BuildTelematicFile(Inputs("N"));
  }
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(File().size(), 8u * 1900);
  EXPECT_EQ(r.reportPath, "");
  ASSERT_EQ(r.leftOut.size(), 200u);
  EXPECT_EQ(Read(kDati + "reptel_TCU7.txt"), "the list of an earlier run\r\n");
  const auto& prompts = boxes_->Prompts();
  ASSERT_EQ(prompts.size(), 3u);  // the replacement, the closing box, the report's failure
  const std::string& closing = prompts[1];
  EXPECT_NE(closing.find("200 dipendenti esclusi"), std::string::npos);
  EXPECT_NE(closing.find(notSaved + "\n" + r.leftOut[0] + "\n" + r.leftOut[1] + "\n"), std::string::npos) << closing;
  EXPECT_TRUE(closing.ends_with("\n" + r.leftOut[29] + "\n... e altri 170")) << closing;
  EXPECT_EQ(closing.find("L'elenco e' nel report"), std::string::npos);
  EXPECT_EQ(prompts[2], "Non e' stato possibile scrivere il report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt");
}

// The output's name never takes an archive of any set, of any prefix, code or case: the
// run stops before anything is written and every archive stays as it was.
TEST_F(TelematicBuild, AnArchiveNameIsRefusedForTheTelematicFile) {
  Write(kDati + "FCU3.018", "set 3");
  const auto before = DataFiles();
  // (The set's own front-page and employee files are refused as the set's files.)
  for (const std::string name : {"DCU3.018", "fcu3.018", "Acu12.018", "RCU7.018", "FCU007.018", "dcu499.018"}) {
    SCOPED_TRACE(name);
    boxes_->log.clear();
    BuildInputs in = Inputs("N");
    in.box[6] = name;
    const BuildResult r = BuildTelematicFile(in);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(DataFiles(), before);
    ASSERT_EQ(boxes_->log.size(), 1u);
    EXPECT_EQ(boxes_->log[0].prompt, "Il nome " + name + " e' quello di un archivio delle certificazioni: il file "
                                     "telematico non puo' sostituirlo. Indicare un altro nome (per esempio TCU7.019) ");
    EXPECT_EQ(boxes_->log[0].title, "Accesso");
  }
  // Names that only look alike are files like any other.
  for (const std::string name : {"FCU7.019", "FCUX.018", "TCU7.018"}) {
    SCOPED_TRACE(name);
    BuildInputs in = Inputs("N");
    in.box[6] = name;
    EXPECT_TRUE(BuildTelematicFile(in).done);
    EXPECT_TRUE(Exists(kDati + name));
  }
}

// Every file of the drive, by its path below the data root.
std::map<std::string, std::string> DriveFiles(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().lexically_relative(root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The telematic file never takes a file the program or its sibling programs keep, in any
// case and however its folder is spelled, nor a name that ends in a dot or a blank: the
// run stops with a message before anything is written, and every file stays as it was.
TEST_F(TelematicBuild, TheProgramsOwnFilesAreRefusedForTheTelematicFile) {
  Write("drive_c/disco.ute", "C:        ");
  Write("drive_c/tevo/dcu.dat", "$7");
  Write("drive_c/tevo/codprod.ute", "PRDCOD00A00A000W");
  Write("drive_c/tevo/brask/2018/TEMPCU", std::string(24, ' '));
  Write("drive_c/tevo/brask/2018/ateco.dat", std::string(80, ' '));
  Write("drive_c/tevo/brask/2018/sib17.exe", "program");
  Write("drive_c/tevo/brask/2018/fr01.pdf", "%PDF-1.4");
  Write("drive_c/tevo/brask/2018/770out.pdf", "%PDF-1.4");
  Write("drive_c/tevo/tabcom/SOGGETO", std::string(500, ' '));
  std::filesystem::create_directories(root_ / "drive_c/Wtevo");
  const auto before = DriveFiles(root_);

  const std::string year = "C:\\tevo\\brask\\2018\\";
  struct Case {
    std::string folder, name, what;  // what: "" for a name that ends in a dot or a blank
  } cases[] = {
      {"C:\\", "disco.ute", "del file che indica l'unita' dei dati (c:\\disco.ute)"},
      {"c:\\", "DISCO.UTE", "del file che indica l'unita' dei dati (c:\\disco.ute)"},
      {"C:\\\\", "disco.ute", "del file che indica l'unita' dei dati (c:\\disco.ute)"},
      {"C:\\tevo\\..\\", "Disco.Ute", "del file che indica l'unita' dei dati (c:\\disco.ute)"},
      {year + "dati\\", "..\\..\\..\\..\\disco.ute", "del file che indica l'unita' dei dati (c:\\disco.ute)"},
      {"C:\\tevo\\\\brask\\..\\", "DCU.DAT", "del file che passa la CU scelta alle altre procedure (C:\\tevo\\dcu.dat)"},
      {"C:\\TEVO", "codprod.ute", "del file del codice fiscale del produttore (C:\\tevo\\codprod.ute)"},
      {year, "tempcu", "del file di lavoro del programma (C:\\tevo\\brask\\2018\\TEMPCU)"},
      {"C:\\TEVO\\BRASK\\2018\\", "ATECO.DAT",
       "della tabella dei codici attivita' (C:\\tevo\\brask\\2018\\ateco.dat)"},
      {year, "SIB17.EXE", "di un programma della procedura (C:\\tevo\\brask\\2018\\SIB17.EXE)"},
      {year, "sib05", "di un programma della procedura (C:\\tevo\\brask\\2018\\sib05)"},
      {year, "Fr01.pdf", "di un modello di stampa del 770 (C:\\tevo\\brask\\2018\\fr01.pdf)"},
      {year, "IMPEGNO.PDF", "di un modello di stampa del 770 (C:\\tevo\\brask\\2018\\impegno.pdf)"},
      {year, "770OUT.PDF", "di una stampa del programma (C:\\tevo\\brask\\2018\\770out.pdf)"},
      {year, "qsx12.pdf", "di una stampa del programma (C:\\tevo\\brask\\2018\\qsx12.pdf)"},
      {"C:\\tevo\\tabcom\\", "soggeto", "della tabella degli intermediari (C:\\tevo\\tabcom\\SOGGETO)"},
      {"C:\\tevo\\TABCOM\\", "COMICI.DAT", "della tabella dei comuni (C:\\tevo\\tabcom\\comici.dat)"},
      {"C:\\wtevo\\", "ANNO1.DAT", "del file dell'anno della contabilita' (C:\\Wtevo\\anno1.dat)"},
      {year + "dati\\", "DCU7.018.", ""},
      {year + "dati\\", "FCU7.018 ", ""},
      {year + "DATI\\", "fcu3.018...", ""},
      {year + "dati\\", "TCU7.019.", ""},
      {year + "dati\\", "TCU7.019 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + c.name);
    const std::string prompt = RefusedOutput(c.folder, c.name);
    EXPECT_EQ(DriveFiles(root_), before);
    const std::string shown = c.name.substr(c.name.find_last_of('\\') + 1);
    const std::string tail = ". Indicare un altro nome (per esempio TCU7.019) ";
    EXPECT_EQ(prompt,
              c.what.empty() ? "Il nome del file telematico non puo' terminare con un punto o uno spazio (\"" + shown +
                                   "\"): quel nome sarebbe quello di un altro file" + tail
                             : "Il nome " + shown + " e' quello " + c.what + ": il file telematico non puo' sostituirlo" +
                                   tail);
  }

  // Any folder of the drive takes the file, and names that only look alike are files like
  // any other.
  struct Written {
    std::string folder, name, file;
  } written[] = {
      {"C:\\", "TCU7.019", "drive_c/TCU7.019"},
      {"C:\\tevo\\tabcom\\", "TCU7.019", "drive_c/tevo/tabcom/TCU7.019"},
      {year + "dati\\", "disco.ute", kDati + "disco.ute"},
      {year, "sib1.exe", "drive_c/tevo/brask/2018/sib1.exe"},
      {year, "TEMPCU.019", "drive_c/tevo/brask/2018/TEMPCU.019"},
      {"C:\\tevo\\", "qsx7.pdf", "drive_c/tevo/qsx7.pdf"},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.folder + w.name);
    BuildInputs in = Inputs("N");
    in.box[5] = w.folder;
    in.box[6] = w.name;
    EXPECT_TRUE(BuildTelematicFile(in).done);
    EXPECT_EQ(Read(w.file).size(), 8u * 1900) << w.file;  // A B C D G D G Z
  }
}

// Every fiscal code and VAT number that records A, B and C take from the front page is
// checked as the agent's is: a wrong one is listed by its field, and nothing is written.
// One that the records take empty, or write as zeros (field 11 blank or all zeros), passes;
// any other field 11 is a number of 11 digits with its check digit.
TEST_F(TelematicBuild, EveryCodeTheFileTakesFromTheFrontPageIsChecked) {
  const std::string front = "Frontespizio, campo ";
  const std::string wrong = ": codice fiscale non valido: ";
  const std::string kElevenDigits = "deve avere 11 cifre (vuoto o tutti zeri senza societa' o ente)";
  struct Case {
    std::string label;
    std::map<int, std::string> changes;
    std::string problem;  // "" when the set is written
  } cases[] = {
      {"agent", {{3, "01234567891"}},
       front + "3 codice fiscale sostituto = \"01234567891\"" + wrong + "Codice errato: la cifra di controllo e' 7"},
      {"representative", {{9, "BNCLRA70B41A794K"}},
       front + "9 codice fiscale rappresentante (record B) = \"BNCLRA70B41A794K\"" + wrong +
           "Codice errato: il carattere di controllo e' P"},
      {"representative, too short", {{9, "BNCLRA70"}},
       front + "9 codice fiscale rappresentante (record B) = \"BNCLRA70\"" + wrong +
           "deve avere 16 caratteri (o 11 cifre)"},
      {"representative's company", {{11, "01234567891"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \"01234567891\"" + wrong +
           "Codice errato: la cifra di controllo e' 7"},
      {"representative's company without a representative", {{10, ""}, {11, "1234567890X"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \"1234567890X\"" + wrong + kElevenDigits},
      {"representative's company of letters", {{11, "ABCDEFGHIJK"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \"ABCDEFGHIJK\"" + wrong + kElevenDigits},
      {"representative's company of small letters", {{11, "abc"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \"ABC\"" + wrong + kElevenDigits},
      {"representative's company that reads as 0", {{11, "0ABC"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \"0ABC\"" + wrong + kElevenDigits},
      {"representative's company of ten digits", {{11, " 1234567890"}},
       front + "11 codice fiscale societa' o ente rappresentante (record B) = \" 1234567890\"" + wrong + kElevenDigits},
      {"representative's company", {{11, "01234567897"}}, ""},
      {"intermediary", {{20, "BNCLGU65B02F205X"}},
       front + "20 codice fiscale intermediario (record A, B) = \"BNCLGU65B02F205X\"" + wrong +
           "Codice errato: il carattere di controllo e' I"},
      {"intermediary, also in section B of the quadro CT", {{20, "BNCLGU65B02F205X"}, {33, "B"}},
       front + "20 codice fiscale intermediario (record A, B, CT003001) = \"BNCLGU65B02F205X\"" + wrong +
           "Codice errato: il carattere di controllo e' I"},
      {"intermediary, lower case", {{20, "bnclgu65b02f205i"}, {33, "b"}, {16, "x"}}, ""},
      {"intermediary given as 0", {{20, "0"}},
       front + "20 codice fiscale intermediario (record A, B) = \"0\"" + wrong + "deve avere 16 caratteri (o 11 cifre)"},
      {"intermediary with a VAT number", {{20, "01234567897"}}, ""},
      {"no intermediary", {{20, ""}}, ""},
      {"no representative's company", {{11, ""}}, ""},
      {"representative's company of zeros", {{11, "00000000000"}}, ""},
      {"representative's company 0", {{11, "0"}}, ""},
      {"representative's company of zeros after a blank", {{11, " 000"}}, ""},
      {"a representative with a role and no code", {{9, ""}},
       front + "9 codice fiscale rappresentante (record B) = \"\": codice fiscale mancante"},
      {"a representative with a role and the placeholder 0", {{9, "0"}},
       front + "9 codice fiscale rappresentante (record B) = \"0\": codice fiscale mancante"},
      {"no representative: the code is not sent", {{10, ""}, {9, "BNCLRA70B41A794K"}}, ""},
      {"a person has no representative block", {{2, "D"}, {9, "BNCLRA70B41A794K"}, {11, "01234567891"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A representative's company code of blanks or zeros is written as zeros (a person's
    // too); a valid one as it stands.
    if (BuildFront(c.changes, c.problem).done && c.changes.count(11)) {
      const bool sent = c.changes.at(11) == "01234567897";
      EXPECT_EQ(File().substr(1900 + 371, 11), sent ? "01234567897" : "00000000000");
    }
  }
}

// Every coded front-page field is checked as the run holds it: a value outside its list is
// listed by its field, nothing is written, and no value is made into another. A blank
// stands for what the records make of it (no representative, no quadro CT, section A, a
// company, the kind chosen in the window); a field the file does not carry for this agent
// is not checked.
TEST_F(TelematicBuild, EveryCodedFrontPageFieldIsChecked) {
  const std::string front = "Frontespizio, campo ";
  const std::string role = front + "10 codice carica (record B, posizioni 326-327) = ";
  const std::string roles = ": valore non ammesso: valori ammessi da 01 a 15, con due cifre; vuoto senza rappresentante";
  struct Case {
    std::string label;
    std::map<int, std::string> changes;
    std::string problem;  // "" when the set is written
    std::string roleSent = "";  // record B 326-327 when written
  } cases[] = {
      {"role of one digit", {{10, "1"}}, role + "\"1\"" + roles},
      {"role of one digit after a blank", {{10, " 1"}}, role + "\" 1\"" + roles},
      {"role past the list", {{10, "16"}}, role + "\"16\"" + roles},
      {"role of letters, never sent as 00", {{10, "AB"}}, role + "\"AB\"" + roles},
      {"role of letters in lower case", {{10, "ab"}}, role + "\"AB\"" + roles},
      {"role that reads as 0", {{10, "0A"}}, role + "\"0A\"" + roles},
      {"type of communication", {{1, "7"}},
       front + "1 tipo comunicazione = \"7\": valore non ammesso: valori ammessi 0 (Normale), 1 (Annullamento) o 2 "
               "(Sostituzione)"},
      {"agent type", {{2, "X"}},
       front + "2 tipo ditta = \"X\": valore non ammesso: valori ammessi D (Ditta individuale) o S (Societa')"},
      {"quadro CT", {{16, "1"}},
       front + "16 quadro CT (record B, posizione 410) = \"1\": valore non ammesso: valori ammessi X (quadro CT "
               "presente) o vuoto"},
      {"quadro CT section", {{33, "C"}},
       front + "33 tipo scelta A/B del quadro CT (record C) = \"C\": valore non ammesso: valori ammessi A o B (vuoto: "
               "sezione A)"},
      {"commitment type", {{21, "3"}},
       front + "21 tipologia dell'impegno (Tipo impegno) = \"3\": valore non ammesso: valori ammessi 1 (dichiarazione "
               "predisposta dal sostituto) o 2 (predisposta da chi effettua l'invio)"},
      // A type given that is not allowed, also one that reads as 0, is no missing type.
      {"commitment type 0", {{21, "0"}},
       front + "21 tipologia dell'impegno (Tipo impegno) = \"0\": valore non ammesso: valori ammessi 1 (dichiarazione "
               "predisposta dal sostituto) o 2 (predisposta da chi effettua l'invio)"},
      {"commitment type of a letter", {{21, "A"}},
       front + "21 tipologia dell'impegno (Tipo impegno) = \"A\": valore non ammesso: valori ammessi 1 (dichiarazione "
               "predisposta dal sostituto) o 2 (predisposta da chi effettua l'invio)"},
      {"commitment type 2", {{21, "2"}}, "", "01"},
      {"first role", {{10, "01"}}, "", "01"},
      {"last role", {{10, "15"}}, "", "15"},
      {"no role", {{10, ""}}, "", "00"},
      {"role 00", {{10, "00"}}, "", "00"},
      {"role 0", {{10, "0"}}, "", "00"},
      {"a person sends no role", {{2, "D"}, {10, "AB"}}, "", "00"},
      {"type of communication blank", {{1, ""}}, "", "01"},
      {"replacement", {{1, "2"}}, "", "01"},
      {"agent type blank: a company", {{2, ""}}, "", "01"},
      {"agent type in lower case", {{2, "s"}}, "", "01"},
      {"no quadro CT", {{16, ""}, {33, "C"}}, "", "01"},
      {"quadro CT in lower case, section B", {{16, "x"}, {33, "b"}}, "", "01"},
      {"section A", {{33, "A"}}, "", "01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (BuildFront(c.changes, c.problem).done) {
      EXPECT_EQ(File().substr(1900 + 325, 2), c.roleSent);
    }
  }

  // The single-employee kinds check the front page as the run over the file does.
  WriteSet(7, Front({{10, "16"}}), "$1  50");
  std::filesystem::remove(root_ / (kDati + "TCU7.019"));
  for (const std::string kind : {"S", "A", "T"}) {
    SCOPED_TRACE(kind);
    boxes_->log.clear();
    if (kind != "T") boxes_->answers = {platform::kAnswerYes};  // the employee's confirmation comes first
    const BuildResult r = BuildTelematicFile(Inputs(kind, "3"));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.problems, std::vector<std::string>{role + "\"16\"" + roles});
    EXPECT_FALSE(Exists(kDati + "TCU7.019"));
  }
}

// Each refusal of the output's name says why: a folder of that name, an archive of the
// set (in any case), a name that ends in a dot, a file the program keeps. Nothing is
// written.
TEST_F(TelematicBuild, EachRefusedOutputNameSaysWhy) {
  std::filesystem::create_directory(root_ / (kDati + "uscita"));
  const auto before = DataFiles();
  const std::string dati = "C:\\tevo\\brask\\2018\\dati\\";
  const std::string unusable = "Il nome del file telematico non e' utilizzabile: ";
  const std::string other = ": il file telematico non puo' sostituirlo. Indicare un altro nome (per esempio TCU7.019) ";
  struct Case {
    std::string folder, name, message;
  } cases[] = {
      {dati, "uscita", unusable + dati + "uscita e' una cartella. Indicare il nome di un file (per esempio TCU7.019) "},
      {dati, "..", unusable + dati + ".. e' una cartella. Indicare il nome di un file (per esempio TCU7.019) "},
      {dati, "fcu7.018", unusable + dati + "fcu7.018 e' l'archivio del frontespizio della CU 7" + other},
      {dati, "DCU7.018", unusable + dati + "DCU7.018 e' l'archivio dei dipendenti della CU 7" + other},
      {dati, "TCU7.019.",
       "Il nome del file telematico non puo' terminare con un punto o uno spazio (\"TCU7.019.\"): quel nome sarebbe "
       "quello di un altro file. Indicare un altro nome (per esempio TCU7.019) "},
      {"C:\\", "disco.ute", "Il nome disco.ute e' quello del file che indica l'unita' dei dati (c:\\disco.ute)" + other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + c.name);
    EXPECT_EQ(RefusedOutput(c.folder, c.name), c.message);
    EXPECT_EQ(DataFiles(), before);
  }
}

TEST(TelematicReport, NumbersUseTheDecimalComma) {
  struct Case {
    double value;
    std::string text;
  } cases[] = {{0, " 0 "}, {2, " 2 "}, {1234.5, " 1234,5 "}, {-12.25, "-12,25 "}, {0.1 + 0.2, " 0,3 "},
               {1234567.89, " 1234567,89 "}, {1e20, " 1E+20 "}};
  for (const Case& c : cases) EXPECT_EQ(ReportNumber(c.value), c.text);
  EXPECT_EQ(ReportPathFor("D:\\out\\TCU12.019"), "D:\\out\\reptel_TCU12.txt");
}

// Every stopped run: its message, no new file, and the earlier file as it was.
TEST_F(TelematicBuild, StoppedRunsLeaveNoFileAndKeepTheEarlierOne) {
  // The commitment type's message gives the values the box takes.
  const std::string kCommitmentTypes =
      "\nIndicare in Tipo Impegno 1 (dichiarazione predisposta dal sostituto) o 2 (predisposta da chi effettua "
      "l'invio).";
  struct Case {
    std::string label;
    BuildInputs in;
    std::function<void(TelematicBuild&)> prepare;
    std::string message;  // "" when no message is expected (the user said No)
    std::vector<int> answers;
    std::string title = "Accesso";
    int style = platform::kOkOnly | platform::kIconCritical;
  };
  auto with = [](BuildInputs in, int box, std::string text) {
    in.box[static_cast<size_t>(box)] = std::move(text);
    return in;
  };
  // The earlier file's replacement is asked before the archives are read: the checks of
  // what they hold come after it.
  const std::vector<int> kReplace = {platform::kAnswerYes};
  std::vector<Case> cases = {
      {"no protocol", with(Inputs("A", "3"), 2, ""), nullptr, "Manca il numero Identificativo Entratel ", {}},
      {"no number", with(Inputs("S", "3"), 3, ""), nullptr, "Manca il numero di Protocollo Sostituz/Annullamento ", {}},
      {"no record", Inputs("S"), nullptr, "Manca il numero di Record del dipendente da Annullare o Sostituire ", {}},
      {"no set", Inputs("N"), [](TelematicBuild&) { Context().currentCuCode = "8"; }, "Archivio inesistente ", {}},
      {"bad code", Inputs("N"), [](TelematicBuild&) { Context().currentCuCode = "..\\7"; }, "Archivio inesistente ", {}},
      {"self-employed set", Inputs("N"), [](TelematicBuild& t) { t.WriteSet(7, Front(), "$2  50"); },
       "La CU deve essere per LD, quella selezionata e' per LA ", kReplace},
      {"no date", Inputs("N"), [](TelematicBuild& t) { t.WriteSet(7, Front({{21, ""}, {22, ""}}), "$1  50"); },
       "Manca la data dell'impegno alla trasmissione ", kReplace},
      {"no type", Inputs("N"), [](TelematicBuild& t) { t.WriteSet(7, Front({{21, ""}}), "$1  50"); },
       "Manca la tipologia dell'impegno alla trasmissione " + kCommitmentTypes, kReplace},
      {"no employees", Inputs("N"), [](TelematicBuild& t) { t.WriteSet(7, Front({{14, ""}}), "$1  50"); },
       "Grave !! Numero dipendenti pari a zero \nIl numero si aggiorna contando i dipendenti inseriti: aprire "
       "Certificazione Unica > Frontespizio, scegliere la CU e uscire dalla pagina 1 con il pulsante Indietro.",
       kReplace},
      {"damaged employee count", Inputs("N"), [](TelematicBuild& t) { t.WriteSet(7, Front({{14, "1 2"}}), "$1  50"); },
       "Numero dipendenti non valido nel frontespizio: 1 2 ", kReplace},
      {"no employee file", Inputs("N"),
       [](TelematicBuild& t) { std::filesystem::remove(t.root_ / (kDati + "DCU7.018")); },
       "Archivio Dipendenti inesistente ", kReplace},
      {"record not live", Inputs("S", "4"), nullptr,
       "Il record 4 dell'archivio dipendenti e' vuoto o privo della data di nascita ", kReplace},
      {"no birth date", Inputs("T", "5"), nullptr,
       "Il record 5 dell'archivio dipendenti e' vuoto o privo della data di nascita ", kReplace},
      {"no folder", with(Inputs("N"), 5, "C:\\tevo\\manca\\"), nullptr,
       "La cartella del file telematico non esiste: C:\\tevo\\manca\\", {}},
      {"archive as output", with(Inputs("N"), 6, "DCU7.018"), nullptr,
       "Il nome del file telematico non e' utilizzabile: C:\\tevo\\brask\\2018\\dati\\DCU7.018 e' l'archivio dei "
       "dipendenti della CU 7: il file telematico non puo' sostituirlo. Indicare un altro nome (per esempio "
       "TCU7.019) ",
       {}},
      {"replace declined", Inputs("N"), nullptr, "", {platform::kAnswerNo}},
      {"annulment declined", Inputs("A", "3"), nullptr,
       "Annullamento non confermato: il file telematico non e' stato scritto e il file precedente resta com'era",
       {platform::kAnswerYes, platform::kAnswerNo}, "Creazione Telematico",
       platform::kOkOnly | platform::kIconInformation},
      {"replacement declined", Inputs("S", "3"), nullptr,
       "Sostituzione non confermata: il file telematico non e' stato scritto e il file precedente resta com'era",
       {platform::kAnswerYes, platform::kAnswerNo}, "Creazione Telematico",
       platform::kOkOnly | platform::kIconInformation},
      {"file cannot be created", Inputs("N"),
       [](TelematicBuild& t) {
         // Every temporary name the run tries is taken by a folder.
         platform::SetTemporaryNamePartsForTesting({"x"});
         std::filesystem::create_directory(t.root_ / (kDati + ".TCU7.019.x.tmp"));
       },
       "Elaborazione interrotta: il file telematico non e' stato creato", {platform::kAnswerYes},
       "Creazione Telematico"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Context().currentCuCode = "7";
    Write(kDati + "TCU7.019", "earlier file");
    if (c.prepare) c.prepare(*this);
    const auto before = DataFiles();
    boxes_->log.clear();
    boxes_->answers.assign(c.answers.begin(), c.answers.end());
    BuildResult r = BuildTelematicFile(c.in);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(DataFiles(), before);
    // Nothing of the employees composed before the stop is reported.
    EXPECT_EQ(r.totals, ReportTotals{});
    EXPECT_EQ(r.counts.d, 0);
    EXPECT_TRUE(r.exported.empty());
    for (const auto& box : boxes_->log) EXPECT_NE(box.prompt, "Memorizzazione regolarmente effettuata...");
    if (!c.message.empty()) {
      ASSERT_FALSE(boxes_->log.empty());
      EXPECT_EQ(boxes_->log.back().prompt, c.message);
      EXPECT_EQ(boxes_->log.back().title, c.title);
      EXPECT_EQ(boxes_->log.back().style, c.style);
    }
    TearDown();
  }
  platform::SetTemporaryNamePartsForTesting({});
}

// A write that fails once employees are composed (a file size the system refuses) stops
// the run: no partial file, the earlier file as it was, no figures.
TEST_F(TelematicBuild, AFailedWriteLeavesNoFileAndKeepsTheEarlierOne) {
  Write(kDati + "TCU7.019", "earlier file");
  const auto before = DataFiles();
  boxes_->answers = {platform::kAnswerYes};
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  BuildResult r;
  {
    const FileSizeLimit limit(3 * 1900);  // A, B and C fit; the employees' records do not
    r = BuildTelematicFile(Inputs("N"));
  }
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(DataFiles(), before);
  EXPECT_EQ(r.totals, ReportTotals{});
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log.back().prompt, "Elaborazione interrotta: il file telematico non e' stato creato");
  for (const auto& box : boxes_->log) EXPECT_NE(box.prompt, "Memorizzazione regolarmente effettuata...");
}

// An employee file shorter than its table says, a huge count, a last record cut short:
// the run exports the live records that are there, never reads past the file's end, and
// record B counts the D records written.
TEST_F(TelematicBuild, EmployeeCountsAndShortFilesExportWhatIsThere) {
  const std::string employees = Read(kDati + "DCU7.018");
  struct Case {
    std::string label, table, field14, employeeFile, types, zCounts;
    std::int64_t employeesInReport;
  } cases[] = {
      {"table beyond the file", "$1  50", "2", employees, "ABCDGDGZ", "000000001000000001000000002000000002", 2},
      {"huge count", "$19e99", "2", employees, "ABCDGDGZ", "000000001000000001000000002000000002", 2},
      {"stored count differs", "$1  50", "9", employees, "ABCDGDGZ", "000000001000000001000000002000000002", 2},
      {"last record cut short", "$1  50", "2", employees.substr(0, 6 * 6000 + 80), "ABCDGDGZ",
       "000000001000000001000000002000000002", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    WriteSet(7, Front({{14, c.field14}}), c.table);
    Write(kDati + "DCU7.018", c.employeeFile);
    boxes_->log.clear();
    BuildResult r = BuildTelematicFile(Inputs("N"));
    ASSERT_TRUE(r.done);
    const std::string file = File();
    ASSERT_EQ(file.size() % 1900, 0u);
    EXPECT_EQ(Types(file), c.types);
    EXPECT_EQ(file.substr(file.size() - 1900 + 15, 36), c.zCounts);
    EXPECT_EQ(file.substr(1900 + 401, 8), "00000002");  // the D records, not field 14
    EXPECT_EQ(r.totals[1], c.employeesInReport);
  }
  // One named employee whose record number is damaged or out of reach stops with its message.
  std::filesystem::remove(root_ / (kDati + "TCU7.019"));
  for (const std::string& box : {std::string("1e99"), std::string("-1"), std::string("x")}) {
    SCOPED_TRACE(box);
    boxes_->log.clear();
    EXPECT_FALSE(BuildTelematicFile(Inputs("T", box)).done);
    ASSERT_FALSE(boxes_->log.empty());
    EXPECT_EQ(boxes_->log.back().prompt.substr(0, 10), "Il record ");
  }
}

// Counts that do not agree with the file stop the run before anything is written: live
// employees past the table's count (named in the message), and a supply with nobody in it.
TEST_F(TelematicBuild, CountsThatDisagreeWithTheFileStopTheRun) {
  const std::string employees = Read(kDati + "DCU7.018");
  const std::string pastCount = "L'archivio dipendenti contiene dipendenti oltre il numero massimo della tabella archivi (";
  const std::string empty =
      "Nessun dipendente da trasmettere: la fornitura sarebbe vuota e il file telematico non e' stato creato ";
  struct Case {
    std::string label, table, employeeFile, message;
  } cases[] = {
      {"table within the file", "$1   4", employees, pastCount + "4): il primo e' il record 5"},
      {"table one short", "$1   6", employees, pastCount + "6): il primo e' il record 7"},
      {"damaged count", "$1ab12", employees, pastCount + "0): il primo e' il record 3"},
      {"negative count", "$1  -3", employees, pastCount + "0): il primo e' il record 3"},
      {"no employees in the table", "$1   0", employees, pastCount + "0): il primo e' il record 3"},
      {"empty employee file", "$1  50", "", empty},
      {"only deleted and undated employees", "$1  50", employees.substr(3 * 6000, 2 * 6000), empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteSet(7, Front(), c.table);
    Write(kDati + "DCU7.018", c.employeeFile);
    Write(kDati + "TCU7.019", "earlier file");
    const auto before = DataFiles();
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes};  // the replacement is asked before the archives are read
    BuildResult r = BuildTelematicFile(Inputs("N"));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(DataFiles(), before);
    ASSERT_EQ(boxes_->log.size(), 2u);
    EXPECT_EQ(boxes_->log[1].prompt.substr(0, c.message.size()), c.message);
    EXPECT_EQ(boxes_->log[1].title, "Accesso");
  }
  // The table that counts every record exports them all.
  WriteSet(7, Front(), "$1   7");
  Write(kDati + "DCU7.018", employees);
  boxes_->answers = {platform::kAnswerYes};
  EXPECT_TRUE(BuildTelematicFile(Inputs("N")).done);
}

// Kinds A, S and T send one certification: record B says one.
TEST_F(TelematicBuild, OneEmployeeKindsCountOneCertification) {
  for (const std::string kind : {"T", "S", "A"}) {
    SCOPED_TRACE(kind);
    boxes_->answers = {platform::kAnswerYes, platform::kAnswerYes};
    BuildResult r = BuildTelematicFile(Inputs(kind, "7"));
    ASSERT_TRUE(r.done);
    EXPECT_EQ(File().substr(1900 + 401, 8), "00000001");
    EXPECT_EQ(r.counts.d, 1);
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
  }
}

// The producer's code is the first line of codprod.ute, sent in capitals; a line longer
// than a code is kept whole and refused, not cut to a code; a FIFO, a link or a folder there
// reads as a missing file at once, and the build still finishes.
TEST_F(TelematicBuild, ProducerCodeIsReadFromARegularFileOnly) {
  Write("drive_c/tevo/CODPROD.UTE", "PRDCOD00A00A000W  \r\nseconda riga");
  EXPECT_EQ(ProducerTaxCode(), "PRDCOD00A00A000W");
  Write("drive_c/tevo/CODPROD.UTE", "RSSMRA");
  EXPECT_EQ(ProducerTaxCode(), "RSSMRA          ");
  Write("drive_c/tevo/CODPROD.UTE", "RSSMRA80A01H501U9\r\n");
  EXPECT_EQ(ProducerTaxCode(), "RSSMRA80A01H501U9");
  {
    BuildInputs in = Inputs("N");
    in.producerTaxCode.clear();
    const BuildResult r = BuildTelematicFile(in);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].rfind("Installazione, codice fiscale del produttore (codprod.ute) = \"RSSMRA80A01H501U9\": "
                                  "codice fiscale non valido: deve avere 16 caratteri (o 11 cifre); scrivere nella "
                                  "prima riga di C:\\tevo\\codprod.ute ",
                                  0),
              0u)
        << r.problems[0];
    EXPECT_FALSE(Exists(kDati + "TCU7.019"));
  }
  Write("drive_c/tevo/CODPROD.UTE", "rssmra80a01h501u\n");
  {
    BuildInputs in = Inputs("N");
    in.producerTaxCode.clear();
    ASSERT_TRUE(BuildTelematicFile(in).done);
    EXPECT_EQ(File().substr(1900 + 73, 16), "RSSMRA80A01H501U");
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
  }
  std::filesystem::remove(root_ / "drive_c/tevo/CODPROD.UTE");
  EXPECT_EQ(ProducerTaxCode(), std::string(16, ' '));

  ASSERT_EQ(::mkfifo((root_ / "drive_c/tevo/codprod.ute").c_str(), 0600), 0);
  EXPECT_EQ(ProducerTaxCode(), std::string(16, ' '));
  BuildInputs in = Inputs("N");
  in.producerTaxCode.clear();
  BuildResult r = BuildTelematicFile(in);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(File().substr(1900 + 73, 16), std::string(16, ' '));
}

// Links planted at the output, at its report and at an archive: each is refused, the
// run says so, and the file outside the data root is neither written nor replaced.
TEST_F(TelematicBuild, LinksAtTheOutputTheReportOrAnArchiveAreRefused) {
  const OutsideFolder outsideFolder(Read(kDati + "DCU7.018"));
  const std::filesystem::path& outside = outsideFolder.dir();
  const auto untouched = [&] { return outsideFolder.Untouched(); };

  // At the output: refused as the file is opened, before its replacement is asked for.
  std::filesystem::create_symlink(outside / "victim", root_ / (kDati + "TCU7.019"));
  boxes_->answers = {platform::kAnswerYes};
  BuildResult r = BuildTelematicFile(Inputs("N"));
  EXPECT_FALSE(r.done);
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].prompt, "Errore tipo  75 nella creazione del file ");
  EXPECT_EQ(boxes_->log[1].prompt, "Elaborazione interrotta: il file telematico non e' stato creato");
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / (kDati + "TCU7.019")));
  EXPECT_TRUE(untouched());
  std::filesystem::remove(root_ / (kDati + "TCU7.019"));

  // At the report: the file is made, the report is refused.
  boxes_->log.clear();
  std::filesystem::create_symlink(outside / "victim", root_ / (kDati + "reptel_TCU7.txt"));
  BuildInputs in = Inputs("N");
  in.reportSwitch = true;
  r = BuildTelematicFile(in);
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.reportPath, "");
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log.back().prompt,
            "Non e' stato possibile scrivere il report C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / (kDati + "reptel_TCU7.txt")));
  EXPECT_TRUE(untouched());
  std::filesystem::remove(root_ / (kDati + "TCU7.019"));

  // At the employee archive: the record layer refuses to open it.
  boxes_->log.clear();
  std::filesystem::remove(root_ / (kDati + "DCU7.018"));
  std::filesystem::create_symlink(outside / "victim", root_ / (kDati + "DCU7.018"));
  r = BuildTelematicFile(Inputs("N"));
  EXPECT_FALSE(r.done);
  ASSERT_FALSE(boxes_->log.empty());
  const std::string& prompt = boxes_->log.back().prompt;  // the folder's spelling is the path's
  EXPECT_EQ(prompt.rfind("Errore tipo  75 nell'apertura del  file binarioC:\\tevo\\brask\\2018\\", 0), 0u) << prompt;
  EXPECT_TRUE(prompt.ends_with("\\DCU7.018")) << prompt;
  EXPECT_FALSE(Exists(kDati + "TCU7.019"));
  EXPECT_TRUE(untouched());
}

// Puts `text` into field `n` of an employee record, blank-padded to the field's width.
void SetField(std::string& record, int n, const std::string& text) {
  const employee::EmployeeField* f = employee::FindEmployeeField(n);
  std::string value = text;
  value.resize(static_cast<size_t>(f->width), ' ');
  record.replace(static_cast<size_t>(f->position - 1), value.size(), value);
}

// What the receiver would refuse is found before anything is written: the set is not
// written, and the message and the check report list every record, field and value.
TEST_F(TelematicBuild, WhatTheReceiverRefusesIsListedAndNothingIsWritten) {
  std::string employees = Read(kDati + "DCU7.018");
  std::string wrongCode = Employee("RSSMRA80A01H501X", "ROSSI", "01011980");     // record 8
  std::string wrongDate = Employee("RSSMRA80A01H501U", "GIALLI", "30021980");    // record 9
  SetField(wrongDate, 22, "1000");
  SetField(wrongDate, 29, "31042018");  // DB001008, the start of the employment
  std::string accented = Employee("RSSMRA80A01H501U", "NICOL\xD2", "01011980");  // record 10
  std::string control = Employee("RSSMRA80A01H501U", "BRUNI", "01011980");       // record 11
  SetField(control, 22, "1\t5");
  employees += wrongCode + wrongDate + accented + control;
  Write(kDati + "DCU7.018", employees);
  WriteSet(7, Front({{3, "01234567891"}}), "$1  50");
  Write(kDati + "TCU7.019", "earlier file");
  auto before = DataFiles();

  boxes_->answers = {platform::kAnswerYes};
  BuildResult r = BuildTelematicFile(Inputs("N"));
  EXPECT_FALSE(r.done);
  const std::vector<std::string> expected = {
      "Frontespizio, campo 3 codice fiscale sostituto = \"01234567891\": codice fiscale non valido: Codice errato: la "
      "cifra di controllo e' 7",
      "Dipendente record 8 (RSSMRA80A01H501X ROSSI), campo 1 codice fiscale (DA002001) = \"RSSMRA80A01H501X\": codice "
      "fiscale non valido: Codice errato: il carattere di controllo e' U",
      "Dipendente record 9 (RSSMRA80A01H501U GIALLI), campo 5 DA002005 = \"30021980\": data non valida (formato "
      "ggmmaaaa)",
      "Dipendente record 9 (RSSMRA80A01H501U GIALLI), campo 29 DB001008 = \"31042018\": data non valida (formato "
      "ggmmaaaa)",
      "Dipendente record 10 (RSSMRA80A01H501U NICOL\xD2), campo 2 DA002002 = \"NICOL\xD2\": lettera accentata o "
      "simbolo (codice 210) non ammesso nel file telematico",
      "Dipendente record 11 (RSSMRA80A01H501U BRUNI), campo 22 DB001001 = \"1<09>5\": carattere di controllo (codice "
      "9) non ammesso nel file telematico",
  };
  EXPECT_EQ(r.problems, expected);

  // After the earlier file's replacement, asked before the archives are read, one message,
  // the critical one, with every problem; the earlier file as it was.
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].prompt, "Il file C:\\tevo\\brask\\2018\\dati\\TCU7.019 esiste gia'. Sostituirlo ?");
  boxes_->log.erase(boxes_->log.begin());
  EXPECT_EQ(boxes_->log[0].style, platform::kOkOnly | platform::kIconCritical);
  const std::string& message = boxes_->log[0].prompt;
  EXPECT_EQ(message.rfind("Il file telematico non e' stato creato: 6 dati non accettati", 0), 0u) << message;
  for (const std::string& problem : expected) {
    EXPECT_NE(message.find(platform::Cp1252ToUtf8(problem)), std::string::npos) << problem;
  }
  EXPECT_NE(message.find("reptel_TCU7.txt"), std::string::npos);
  auto after = DataFiles();
  ASSERT_EQ(after.count("reptel_TCU7.txt"), 1u);
  const std::string report = after["reptel_TCU7.txt"];
  after.erase("reptel_TCU7.txt");
  EXPECT_EQ(after, before);
  EXPECT_NE(report.find("il file telematico NON e' stato creato\r\n"), std::string::npos);
  for (const std::string& problem : expected) {
    // The report's text as code page 1252 bytes or as UTF-8, whichever the report uses.
    EXPECT_TRUE(report.find(problem + "\r\n") != std::string::npos ||
                report.find(platform::Cp1252ToUtf8(problem) + "\r\n") != std::string::npos)
        << problem;
  }

  // With a sound front page the seven good employees are composed before record 8 turns
  // up: the unfinished file goes with the run, and the earlier file stays as it was.
  WriteSet(7, Front(), "$1  50");
  before = DataFiles();
  before.erase("reptel_TCU7.txt");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  r = BuildTelematicFile(Inputs("N"));
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.problems, std::vector<std::string>(expected.begin() + 1, expected.end()));
  EXPECT_EQ(r.totals, ReportTotals{});
  ASSERT_EQ(boxes_->log.size(), 2u);
  after = DataFiles();
  after.erase("reptel_TCU7.txt");
  EXPECT_EQ(after, before);

  // One employee (kinds S, A, T) is checked as the build reads it, after the earlier
  // file's replacement and the annulment are asked for: a failing one is refused.
  for (const std::string kind : {"S", "A", "T"}) {
    SCOPED_TRACE(kind);
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes, platform::kAnswerYes};
    r = BuildTelematicFile(Inputs(kind, "8"));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.problems, std::vector<std::string>(expected.begin() + 1, expected.begin() + 2));
    ASSERT_EQ(boxes_->log.size(), kind == "T" ? 2u : 3u);
    EXPECT_EQ(boxes_->log.back().prompt.rfind("Il file telematico non e' stato creato: 1 dato non accettato", 0), 0u);
    after = DataFiles();
    after.erase("reptel_TCU7.txt");
    EXPECT_EQ(after, before);
  }

  // A front-page field of the file with an accented letter, a producer's code with a
  // control byte, and a delivery date that is no date: each named.
  WriteSet(7, Front({{5, "CAFF\xC8 ROMA"}, {26, "29022019"}}), "$1  50");
  Write(kDati + "DCU7.018", Read(kDati + "DCU7.018").substr(0, 7 * 6000));
  BuildInputs in = Inputs("N");
  in.producerTaxCode = "PRDCOD00A00A000\x01";
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  r = BuildTelematicFile(in);
  EXPECT_FALSE(r.done);
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_EQ(r.problems[0].rfind("Frontespizio, campo 5 DA001002 = \"CAFF\xC8 ROMA\": lettera accentata", 0), 0u)
      << r.problems[0];
  EXPECT_EQ(r.problems[1].rfind("Installazione, codice fiscale del produttore (codprod.ute) = \"PRDCOD00A00A000<01>\"", 0), 0u)
      << r.problems[1];
  EXPECT_EQ(r.problems[2], "Frontespizio, campo 26 data di consegna (DA003001) = \"29022019\": data non valida (formato ggmmaaaa)");

  // Mended, the same set is written.
  WriteSet(7, Front({{26, "28022019"}}), "$1  50");
  boxes_->answers = {platform::kAnswerYes};
  EXPECT_TRUE(BuildTelematicFile(Inputs("N")).done);
}

TEST(TelematicChecks, RealDates) {
  for (const char* good : {"01011980", "29022000", "29022024", "31122099", "01011900", "30042018"}) {
    EXPECT_TRUE(IsRealDate(good)) << good;
  }
  for (const char* bad : {"29021900", "29022019", "31042018", "00012018", "01132018", "32012018", "01011899",
                          "01012100", "1011980", "010119800", "0101198a", "        ", "00000000", "01 01980"}) {
    EXPECT_FALSE(IsRealDate(bad)) << bad;
  }
}

// The commitment to transmit belongs to the intermediary: without one the run asks for
// no commitment and writes none, whatever the front page and the boxes hold.
TEST_F(TelematicBuild, NoIntermediaryNoCommitment) {
  struct Case {
    std::string label, type, date, boxType, boxDate;
  } cases[] = {
      {"nothing anywhere", "", "", "", ""},
      {"boxes filled", "", "", "2", "20022019"},
      {"front page filled", "1", "15022019", "", ""},
      {"both filled", "1", "15022019", "2", "20022019"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    WriteSet(7, Front({{20, ""}, {21, c.type}, {22, c.date}}), "$1  50");
    BuildInputs in = Inputs("N");
    in.box[8] = c.boxType;
    in.box[9] = c.boxDate;
    boxes_->log.clear();
    BuildResult r = BuildTelematicFile(in);
    ASSERT_TRUE(r.done);
    for (const auto& box : boxes_->log) EXPECT_EQ(box.prompt.find("impegno"), std::string::npos) << box.prompt;
    const std::string file = File();
    EXPECT_EQ(file.substr(22, 16), std::string(16, ' '));            // A: no sender's code
    EXPECT_EQ(file.substr(1900 + 411, 25), std::string(25, ' '));    // B 412-436: no code, type, date
    EXPECT_EQ(file.substr(1900 + 436, 1), "1");
  }
  // With an intermediary the commitment is still required, and written.
  WriteSet(7, Front({{21, ""}, {22, ""}}), "$1  50");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};  // the file of the last case is replaced
  BuildInputs in = Inputs("N");
  EXPECT_FALSE(BuildTelematicFile(in).done);
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log.back().prompt, "Manca la data dell'impegno alla trasmissione ");
  in.box[8] = "2";
  in.box[9] = "20022019";
  boxes_->answers = {platform::kAnswerYes};
  ASSERT_TRUE(BuildTelematicFile(in).done);
  EXPECT_EQ(File().substr(1900 + 411, 25), "VRDGPP60C10F205Z220022019");
}

// Over thousands of employees the report's totals are the sums of the file's elements to
// the cent (as doubles they drifted in the last places).
TEST_F(TelematicBuild, ReportTotalsAreTheFilesSumsToTheCent) {
  constexpr int kEmployees = 5000;
  std::string employees;
  employees.reserve(static_cast<size_t>(kEmployees) * 6000);
  std::int64_t expected = 0;
  for (int k = 1; k <= kEmployees; ++k) {
    std::string e = Employee("RSSMRA80A01H501U", "ROSSI", "01011980");
    const std::int64_t cents = 10000 + (k * 7919) % 9000000;  // 100,00 to 90099,99
    const std::string text = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
    SetField(e, 22, text);
    SetField(e, 33, std::to_string(cents / 1000) + ".7");  // IRPEF withheld, one decimal
    expected += cents;
    employees += e;
  }
  Write(kDati + "DCU7.018", employees);
  WriteSet(7, Front({{14, "5000"}}), "$15000");
  boxes_->answers = {platform::kAnswerYes};
  BuildResult r = BuildTelematicFile(Inputs("N"));
  ASSERT_TRUE(r.done);
  const std::string file = File();
  std::int64_t incomes = 0, withheld = 0;
  for (size_t at = 0; at < file.size(); at += 1900) {
    if (file[at] != 'G') continue;
    for (size_t slot = 0; slot < 75; ++slot) {
      const std::string element = file.substr(at + 89 + 24 * slot, 24);
      std::int64_t* total = element.starts_with("DB001001") ? &incomes : element.starts_with("DB001021") ? &withheld : nullptr;
      if (total == nullptr) continue;
      std::int64_t cents = 0;
      for (char c : element.substr(8)) {
        if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
      }
      *total += cents;
    }
  }
  EXPECT_EQ(incomes, expected);
  EXPECT_EQ(r.totals[1], kEmployees);
  EXPECT_EQ(r.totals[2], incomes);
  EXPECT_EQ(r.totals[3], withheld);
  EXPECT_EQ(File().substr(1900 + 401, 8), "00005000");
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  EXPECT_NE(report.find("Numero Dipendenti               5000 \r\n"), std::string::npos);
  EXPECT_NE(report.find("Totale Redditi                 " + ReportCents(incomes) + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("Ritenute Irpef Lav.dip.        " + ReportCents(withheld) + "\r\n"), std::string::npos);
  EXPECT_EQ(ReportCents(86890248), " 868902,48 ");
  EXPECT_EQ(ReportCents(5), " 0,05 ");
  EXPECT_EQ(ReportCents(-1234), "-12,34 ");
  EXPECT_EQ(ReportCents(0), " 0,00 ");
}

TEST_F(TelematicBuild, ConfirmationNamesTheEmployee) {
  boxes_->answers = {platform::kAnswerYes};
  ASSERT_TRUE(BuildTelematicFile(Inputs("A", "3")).done);
  ASSERT_FALSE(boxes_->log.empty());
  EXPECT_EQ(boxes_->log[0].prompt, "Confermi la funzione di Annul/Sostit. del dipendente ROSSI" + std::string(19, ' ') +
                                       "MARIO" + std::string(19, ' ') + " ?");
}

// The hidden temporary files of the data folder.
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

// Another program writes `bytes` at `at` of the file at `path` under its record lock, as a
// page's save does, and ends.
void AnotherProgramSaves(const std::filesystem::path& path, off_t at, const std::string& bytes) {
  EXPECT_EQ(test_support::InChild([&] {
              const int fd = ::open(path.c_str(), O_RDWR);
              struct flock lock = test_support::WriteLockOf(at, static_cast<off_t>(bytes.size()));
              if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) return 1;
              return ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size()) ? 0 : 2;
            }),
            0);
}

// While a question of the run is open another program changes the employee file: the run
// builds from the file as it is once the question is answered. An employee deleted at the
// replacement question is not in the file and not counted; a record that holds another
// employee once the annulment or replacement is confirmed stops the run, and nothing is
// written. No temporary file exists while a question is open.
TEST_F(TelematicBuild, AnEmployeeChangedAtAQuestionIsBuiltAsTheArchiveHoldsItAfterwards) {
  const std::string verdi = "VRDLGU75C12F205G";
  struct Case {
    std::string label;
    BuildInputs in;
    std::string question;  // the box at which the other program acts
    long record;
    std::string written;
    bool done;
    std::vector<long> exported;
    std::string says;  // the start of the run's closing box
  } cases[] = {
      {"deleted at the replacement", Inputs("N"), "Sostituirlo ?", 7, "*", true, {3},
       "Memorizzazione regolarmente effettuata..."},
      {"replaced at the confirmation", Inputs("S", "3"), "Confermi", 3, Employee(verdi, "GIALLI", "12031975"), false, {},
       "Il record 3 dell'archivio dipendenti e' stato cambiato da un altro programma dopo la conferma: ora contiene "
       "GIALLI MARIO. Il file telematico non e' stato creato: ripetere l'elaborazione "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Context().currentCuCode = "7";
    Write(kDati + "TCU7.019", "earlier file");
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes, platform::kAnswerYes};
    std::vector<std::string> temporaryAtQuestions;
    boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry& box) {
      if (box.style & platform::kYesNo) {
        const auto now = TemporaryFiles(root_ / kDati);
        temporaryAtQuestions.insert(temporaryAtQuestions.end(), now.begin(), now.end());
      }
      if (box.prompt.find(c.question) == std::string::npos) return;
      AnotherProgramSaves(root_ / (kDati + "DCU7.018"), (c.record - 1) * 6000, c.written);
    };
    const BuildResult r = BuildTelematicFile(c.in);
    boxes_->onShow = nullptr;
    EXPECT_EQ(r.done, c.done);
    EXPECT_EQ(r.exported, c.exported);
    const std::vector<std::string> prompts = boxes_->Prompts();
    EXPECT_TRUE(std::any_of(prompts.begin(), prompts.end(), [&](const std::string& p) { return p.starts_with(c.says); }))
        << testing::PrintToString(prompts);
    EXPECT_TRUE(temporaryAtQuestions.empty());
    EXPECT_TRUE(TemporaryFiles(root_ / kDati).empty());
    if (c.done) {
      EXPECT_EQ(File().find(verdi), std::string::npos);
      EXPECT_EQ(r.counts.d, 1);
      EXPECT_EQ(r.totals[1], 1);
      EXPECT_NE(File().find("RSSMRA80A01H501U"), std::string::npos);
    } else {
      EXPECT_EQ(File(), "earlier file");
    }
    TearDown();
  }
}

// A run the user ends at a question, or that is refused, leaves no temporary file and the
// earlier file as it was; so does one whose wait for another program's lock is cancelled.
TEST_F(TelematicBuild, NoTemporaryFileOutlivesAStoppedRun) {
  const ShortLockWait shortWait;
  struct Case {
    std::string label;
    BuildInputs in;
    std::vector<int> answers;
    bool dateRefused = false;
    bool employeeLocked = false;
  } cases[] = {
      {"replacement declined", Inputs("N"), {platform::kAnswerNo}},
      {"annulment declined", Inputs("A", "3"), {platform::kAnswerYes, platform::kAnswerNo}},
      {"refused by the checks", Inputs("N"), {platform::kAnswerYes}, true},
      {"wait for a lock cancelled", Inputs("N"), {platform::kAnswerYes, platform::kAnswerCancel}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Context().currentCuCode = "7";
    Write(kDati + "TCU7.019", "earlier file");
    if (c.dateRefused) {
      std::string employees = Read(kDati + "DCU7.018");
      employees.replace(2 * 6000 + 66, 8, "31021980");
      Write(kDati + "DCU7.018", employees);
    }
    boxes_->log.clear();
    std::optional<test_support::HeldLock> other;
    if (c.employeeLocked) other.emplace((root_ / (kDati + "DCU7.018")).string(), 2 * 6000, 6000);
    boxes_->answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(BuildTelematicFile(c.in).done);
    other.reset();
    EXPECT_EQ(boxes_->log.size(), c.answers.size() + (c.dateRefused || c.in.box[1] == "A" ? 1u : 0u));
    EXPECT_TRUE(TemporaryFiles(root_ / kDati).empty());
    EXPECT_EQ(File(), "earlier file");
    EXPECT_EQ(recordfiles::RangeLock::HeldByThisProgram(), 0);
    TearDown();
  }
}

// A save under way in another program when the run reads (its record lock held, the
// record half written) is waited for: the file carries the record as that save left it.
// Held past the wait, a box names the archive with the front page already let go; Riprova
// once the other program is done builds from its record.
TEST_F(TelematicBuild, TheBuildReadsARecordOnlyWholeAfterASaveUnderWay) {
  const std::string gialli = Employee("RSSMRA80A01H501U", "GIALLI", "01011980");
  {
    // Half written, the record carries a fiscal code the checks refuse.
    test_support::SaveUnderWay save((root_ / (kDati + "DCU7.018")).string(), 2 * 6000, 6000, "XXXXXXXXXXXXXXXX",
                                    2 * 6000 + 1, gialli, 2 * 6000, std::chrono::milliseconds(300));
    ASSERT_TRUE(save.started());
    const BuildResult r = BuildTelematicFile(Inputs("N"));
    EXPECT_EQ(save.Finish(), 0);
    ASSERT_TRUE(r.done) << (boxes_->log.empty() ? std::string() : boxes_->log.back().prompt);
    EXPECT_NE(File().find("GIALLI"), std::string::npos);
    EXPECT_EQ(boxes_->log.front().prompt.rfind("Memorizzazione regolarmente effettuata", 0), 0u);
  }
  {
    // The front page, half written, has no live record 1.
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    boxes_->log.clear();
    test_support::SaveUnderWay save((root_ / (kDati + "FCU7.018")).string(), 0, 1200, " ", 0, "$", 0,
                                    std::chrono::milliseconds(300));
    ASSERT_TRUE(save.started());
    const BuildResult r = BuildTelematicFile(Inputs("N"));
    EXPECT_EQ(save.Finish(), 0);
    EXPECT_TRUE(r.done) << (boxes_->log.empty() ? std::string() : boxes_->log.back().prompt);
  }
  const ShortLockWait shortWait;
  std::filesystem::remove(root_ / (kDati + "TCU7.019"));
  Write(kDati + "DCU7.018", Read(kDati + "DCU7.018").replace(2 * 6000, 6000, Employee("RSSMRA80A01H501U", "ROSSI", "01011980")));
  test_support::HeldLock other((root_ / (kDati + "DCU7.018")).string(), 2 * 6000, 6000, gialli, 2 * 6000);
  ASSERT_TRUE(other.held());
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerRetry};
  bool frontFreeAtTheBox = false;
  boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
    frontFreeAtTheBox = test_support::InChild([&] {
                          const int fd = ::open((root_ / (kDati + "FCU7.018")).c_str(), O_RDWR);
                          struct flock lock = test_support::WriteLockOf(1200, 1200);
                          return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
                        }) == 0;
    other.Release();
  };
  const BuildResult r = BuildTelematicFile(Inputs("N"));
  boxes_->onShow = nullptr;
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(frontFreeAtTheBox);
  ASSERT_GE(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].prompt,
            "Il file binario C:\\tevo\\brask\\2018\\dati\\DCU7.018 e' in uso da un altro programma: il file "
            "telematico non puo' essere creato ora. Riprova per tentare di nuovo, Annulla per non crearlo.");
  EXPECT_EQ(boxes_->log[0].style, platform::kRetryCancel | platform::kIconExclamation);
  EXPECT_NE(File().find("GIALLI"), std::string::npos);
}

// No file had the name when the run began, so nothing was asked: a file another program
// puts there while the build waits for a lock stays as it is, and the run says so.
TEST_F(TelematicBuild, AFileAnotherProgramCreatesDuringTheBuildIsNotReplaced) {
  const ShortLockWait shortWait;
  test_support::HeldLock other((root_ / (kDati + "DCU7.018")).string(), 2 * 6000, 6000);
  ASSERT_TRUE(other.held());
  boxes_->answers = {platform::kAnswerRetry};
  boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
    Write(kDati + "TCU7.019", "another program's file");
    other.Release();
  };
  const BuildResult r = BuildTelematicFile(Inputs("N"));
  boxes_->onShow = nullptr;
  EXPECT_FALSE(r.done);
  EXPECT_EQ(File(), "another program's file");
  EXPECT_TRUE(TemporaryFiles(root_ / kDati).empty());
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[1].prompt,
            "Il file C:\\tevo\\brask\\2018\\dati\\TCU7.019 e' stato creato da un altro programma durante "
            "l'elaborazione e resta com'era: il file telematico non e' stato scritto. Ripetere l'elaborazione per "
            "sostituirlo.");
}

}  // namespace
}  // namespace telematic
