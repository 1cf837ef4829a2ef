// The program's command line: what answers at once, what is refused with status 2, and what
// starts the program (with Qt's own options left for Qt).
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

struct Case {
  QStringList arguments;  // after the program's name
  bool start;
  int status;
  std::string out;  // the whole standard output, or its start for the help
  std::string err;  // the first line of standard error
};

// A case shows as its command line.
void PrintTo(const Case& c, std::ostream* os) { *os << "movara " << c.arguments.join(' ').toStdString(); }

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersRefusesOrStarts) {
  const Case& c = GetParam();
  const movara::CommandLineOutcome o = movara::ReadCommandLine(QStringList{"movara"} + c.arguments);
  EXPECT_EQ(o.start, c.start);
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
  if (c.out.empty()) {
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.err);
  if (!c.err.empty()) {
    EXPECT_NE(o.err.find("Usare \"movara --help\""), std::string::npos) << o.err;
  }
}

const std::string kVersion = "movara " MOVARA_VERSION "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(Case{{}, true, 0, "", ""}, Case{{"--version"}, false, 0, kVersion, ""},
                    Case{{"-v"}, false, 0, kVersion, ""}, Case{{"--help"}, false, 0, "Uso: movara [opzioni]\n", ""},
                    Case{{"-h"}, false, 0, "Uso: movara [opzioni]\n", ""},
                    Case{{"--help", "--bogus"}, false, 2, "", "movara: opzione sconosciuta: --bogus"},
                    Case{{"--bogus"}, false, 2, "", "movara: opzione sconosciuta: --bogus"},
                    Case{{"-x"}, false, 2, "", "movara: opzione sconosciuta: -x"},
                    Case{{"-platformx", "offscreen"}, false, 2, "", "movara: opzione sconosciuta: -platformx"},
                    Case{{"--colour=red"}, false, 2, "", "movara: opzione sconosciuta: --colour"},
                    Case{{"-platform"}, false, 2, "", "movara: manca il valore dopo -platform"},
                    Case{{"--version=1"}, false, 2, "", "movara: l'opzione --version non prevede un valore"},
                    Case{{"-reverse=yes"}, false, 2, "", "movara: l'opzione -reverse non prevede un valore"},
                    Case{{"dati.txt"}, false, 2, "", "movara: argomento non previsto: dati.txt"},
                    Case{{"--", "-v"}, false, 2, "", "movara: argomento non previsto: -v"},
                    // Qt's options start the program; Qt takes them out of the command line.
                    Case{{"-platform", "offscreen"}, true, 0, "", ""},
                    Case{{"--platform=offscreen", "-style", "Fusion", "-reverse"}, true, 0, "", ""}));

TEST(CommandLineHelp, NamesTheOptionsTheDataFolderAndTheDisplay) {
  const std::string help = movara::HelpText();
  for (const char* part : {"--help", "--version", "$MOVARA_HOME", "~/.local/share/movara", "display grafico",
                           "DISPLAY", "xvfb-run -a movara", "Stato di uscita"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
