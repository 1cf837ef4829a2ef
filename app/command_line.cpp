#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace movara {

namespace {

std::string U8(const QString& s) { return s.toStdString(); }

// The name of the option that the argument `a` gives, as the parser names it: without its
// dashes and without a value after "=" (an empty name for an argument that is no option).
QString OptionName(const QString& a) {
  if (!a.startsWith(QLatin1Char('-'))) return {};
  QString name = a.section(QLatin1Char('='), 0, 0);
  while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  return name;
}

// The argument as typed that gave the option `name`.
QString AsTyped(const QStringList& arguments, const QString& name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) break;
    if (OptionName(arguments[i]) == name) return arguments[i].section(QLatin1Char('='), 0, 0);
  }
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The options that QGuiApplication and QApplication take out of the command line themselves.
// They are accepted here, hidden from the help, so that the parser does not refuse them; the
// whole command line then goes to Qt as it was.
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "qmljsdebugger",
                                           "session", "display", "geometry", "style", "stylesheet"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void AddQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// The first argument that gives a value to an option that takes none (--version=1), as typed
// up to its "=", or an empty string.
QString ValueForFlag(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QLatin1String("--")) break;
    if (!a.contains(QLatin1Char('='))) continue;
    const QString name = OptionName(a);
    bool flag = name == QLatin1String("h") || name == QLatin1String("help") || name == QLatin1String("v") ||
                name == QLatin1String("version");
    for (const char* qt : kQtFlagOptions) flag = flag || name == QLatin1String(qt);
    if (flag) return a.section(QLatin1Char('='), 0, 0);
  }
  return {};
}

CommandLineOutcome Refused(const std::string& what) {
  CommandLineOutcome o;
  o.start = false;
  o.status = kUsageStatus;
  o.err = "movara: " + what + "\nUsare \"movara --help\" per l'elenco delle opzioni.\n";
  return o;
}

}  // namespace

std::string HelpText() {
  return "Uso: movara [opzioni]\n"
         "\n"
         "Certificazione Unica (redditi 2018) e Modello 770 per i sostituti d'imposta e gli\n"
         "intermediari: archivi delle certificazioni, file telematico CU, stampe del Modello 770.\n"
         "\n"
         "Opzioni:\n"
         "  -h, --help       mostra questo aiuto ed esce\n"
         "  -v, --version    mostra la versione ed esce\n"
         "Le opzioni standard di Qt (ad esempio -platform, -style) passano a Qt.\n"
         "\n"
         "Cartella dei dati: $MOVARA_HOME; se non impostata, $XDG_DATA_HOME/movara, e se anche\n"
         "questa manca ~/.local/share/movara. L'unità C: delle finestre è la cartella drive_c al\n"
         "suo interno; il primo avvio la crea.\n"
         "\n"
         "Il programma apre finestre e richiede un display grafico (X11 o Wayland: DISPLAY o\n"
         "WAYLAND_DISPLAY impostata); senza display termina subito con stato di uscita 134. Su una\n"
         "macchina senza schermo si avvia con un display virtuale: xvfb-run -a movara\n"
         "\n"
         "Stato di uscita: 0 alla chiusura del programma e dopo --help o --version, 2 per\n"
         "un'opzione sconosciuta o un argomento non previsto.\n";
}

CommandLineOutcome ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's own options are single-dash words (-platform), so every option is read as a long one.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
  parser.addOption(help);
  parser.addOption(version);
  AddQtOptions(parser);

  if (!parser.parse(arguments)) {
    if (!parser.unknownOptionNames().isEmpty()) {
      return Refused("opzione sconosciuta: " + U8(AsTyped(arguments, parser.unknownOptionNames().first())));
    }
    // The other refusals: a value given to an option that takes none, or an option that takes
    // a value given as the last argument.
    if (const QString flag = ValueForFlag(arguments); !flag.isEmpty()) {
      return Refused("l'opzione " + U8(flag) + " non prevede un valore");
    }
    return Refused("manca il valore dopo " + U8(arguments.isEmpty() ? QString() : arguments.last()));
  }
  CommandLineOutcome o;
  if (parser.isSet(help)) {
    o.start = false;
    o.out = HelpText();
  } else if (parser.isSet(version)) {
    o.start = false;
    o.out = "movara " MOVARA_VERSION "\n";
  } else if (!parser.positionalArguments().isEmpty()) {
    return Refused("argomento non previsto: " + U8(parser.positionalArguments().first()));
  }
  return o;
}

}  // namespace movara
