/*
 * Scans the numbered front-page files of the year's data folder and makes one display line from
 * record 1 of each. The data drive is read first because the folder path is built from it;
 * workPath and archiveExtension stay set in the shared context afterwards.
 */
#include "shell/companylist.h"

#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "shell/startup.h"

using namespace recordfiles;

namespace shell {

std::string CompanyListLine(int code, std::string_view frontPageRecord) {
  return std::to_string(code) + " " + std::string(TrimBoth(FrontPageField(frontPageRecord, 5))) + "-" +
         std::string(TrimBoth(FrontPageField(frontPageRecord, 6)));
}

std::string CompanyComboText(std::string_view line) {
  // The size test keeps substr from throwing on a line shorter than two characters. "12
  // ROSSI-ANNA" is cut to " ROSSI-ANNA", and the loop below drops the blank.
  std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return std::string(rest.substr(0, 60));
}

std::vector<CompanyLine> BuildCompanyList() {
  ReadDataDrive(true);
  ContextAreas& context = Context();
  context.workPath = context.dataDrive + "\\tevo\\brask\\2018\\dati\\";
  // "2018" gives ".018". An empty year starts at 0, since substr(1) would throw on it.
  context.archiveExtension = "." + context.taxYear.substr(context.taxYear.empty() ? 0 : 1, 3);
  std::vector<CompanyLine> lines;
  const recordfiles::CuArchiveFile& file = recordfiles::kFrontPageFile;
  for (int k = recordfiles::kFirstCuCode; k <= recordfiles::kLastCuCode; ++k) {
    const std::string path = context.workPath + "\\" + std::string(file.prefix) + std::to_string(k) + context.archiveExtension;
    if (!platform::FileExists(path)) continue;
    SetChannel(1, path, file.recordLength);
    std::string record;
    if (OpenChannelForRead()) {
      Channels().currentRecord = 1;
      if (ReadRecord()) record = Channels().readBuffer[1];
    }
    // Reached even when the open or the read fails: the record is then empty, but the file's code
    // still appears.
    lines.push_back({k, CompanyListLine(k, record)});
  }
  CloseChannel(1);
  return lines;
}

}  // namespace shell
