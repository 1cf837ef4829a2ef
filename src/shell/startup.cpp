/*
 * Checks the data folder, reads the data drive, sets the values of the tax year and starts sibling
 * programs. PrepareDataFolder comes first: it records an unusable folder, which the later steps
 * consult, and until it has run the folder counts as usable. ReadDataDrive must run before a
 * sibling is looked up, because the sibling folder is built from the drive it stores.
 */
#include "shell/startup.h"

#include <cctype>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace shell {

namespace {

// The cast matters: isalpha is undefined for negative values, which a plain char can hold for
// accented letters.
bool IsDriveText(std::string_view text) {
  return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// The data folder that PrepareDataFolder found unusable; empty when usable.
std::filesystem::path& UnusableFolder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

bool PrepareDataFolder() {
  const std::filesystem::path folder = platform::EnsureFirstRunTree();
  // Stored even when empty, so that a later successful call clears an earlier failure.
  UnusableFolder() = folder;
  if (folder.empty()) return true;
  platform::MsgBox("Impossibile creare o scrivere la cartella dei dati " + folder.string() +
                       ": i dati non potranno essere letti ne' salvati. Controllare la variabile MOVARA_HOME "
                       "e i permessi della cartella.",
                   platform::kOkOnly | platform::kIconCritical, "Avvio");
  return false;
}

// More than a test: it shows its box at each call made while the folder is unusable. ReadDataDrive
// relies on this to tell the user why it returns without reading.
bool DataFolderUsable() {
  if (UnusableFolder().empty()) return true;
  platform::MsgBox("La cartella dei dati " + UnusableFolder().string() +
                       " non e' utilizzabile: nessun dato puo' essere letto o salvato. Controllare la variabile "
                       "MOVARA_HOME e i permessi della cartella.",
                   platform::kOkOnly | platform::kIconCritical);
  return false;
}

void ReadDataDrive(bool keepChannelOpen) {
  if (!DataFolderUsable()) return;
  SetChannel(10, kDriveFilePath, 10);
  if (OpenChannelForRead()) {
    Channels().currentRecord = 1;
    if (ReadRecord()) {
      // Only the first two characters count: "D:\dati" gives the drive "D:", while "12" is refused
      // and clears dataDrive. If the open or the read fails, dataDrive keeps its earlier value.
      const std::string drive = Channels().readBuffer[10].substr(0, 2);
      if (IsDriveText(drive) || drive.empty()) {
        Context().dataDrive = drive;
      } else {
        // Anything but a drive would become part of every path of the run.
        Context().dataDrive.clear();
        platform::MsgBox("Il file c:\\disco.ute non indica un'unità valida (per esempio C:): si usa l'unità C:",
                         platform::kOkOnly | platform::kIconExclamation);
      }
    }
  }
  if (!keepChannelOpen) CloseChannel(10);
}

void RunStartUp() {
  ContextAreas& context = Context();
  context.taxYear = "2018";
  // "2018" gives ".018", the ending of the year's archive files.
  context.archiveExtension = "." + context.taxYear.substr(1, 3);
  // An unusable data folder has been said at start: nothing of it is read.
  if (!UnusableFolder().empty()) return;
  ReadDataDrive();
  // A background helper the user did not ask for: a missing one is not worth a box at
  // every start, one that exists but does not start is.
  StartSibling("sib20", platform::WindowStyle::Minimized, true);
  const std::string workFile = context.dataDrive + "\\TEVO\\BRASK\\2018\\TEMPCU";
  SetChannel(1, workFile, 24);
  // The existence test comes first, so a missing work file is passed over without an attempt to
  // open it. Otherwise record 1 is read and channel 1 stays open on the file.
  if (platform::FileExists(workFile) && OpenChannelForRead()) {
    Channels().currentRecord = 1;
    ReadRecord();
  }
}

std::string SiblingFolder() { return Context().dataDrive + "\\tevo\\brask\\2018"; }

std::optional<std::filesystem::path> FindSiblingProgram(std::string_view name) {
  // "sib20" is looked for as "sib20.exe" and then under the bare name; the first file found wins.
  for (std::string_view suffix : {".exe", ""}) {
    const std::string path = SiblingFolder() + "\\" + std::string(name) + std::string(suffix);
    if (platform::FileExists(path)) return platform::HostPath(path);
  }
  return std::nullopt;
}

// quietWhenMissing silences only the box for a program that is not there; one that is found but
// fails to start is reported in either case. The result is true only after a successful start.
bool StartSibling(std::string_view name, platform::WindowStyle style, bool quietWhenMissing) {
  const std::optional<std::filesystem::path> program = FindSiblingProgram(name);
  if (!program) {
    if (!quietWhenMissing) {
      platform::MsgBox("Il programma " + std::string(name) + " non è installato nella cartella " +
                           platform::Cp1252ToUtf8(SiblingFolder()),
                       platform::kOkOnly | platform::kIconExclamation);
    }
    return false;
  }
  std::string error;
  // The program runs in its own folder and gets no arguments, so a chosen set cannot reach it on
  // the command line.
  if (!platform::StartProgram(*program, {}, program->parent_path(), style, &error)) {
    platform::MsgBox("Impossibile avviare il programma " + std::string(name) + ": " + error,
                     platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  return true;
}

}  // namespace shell
