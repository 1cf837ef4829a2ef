#include "shell/handover.h"

#include <optional>

#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace shell {

namespace {
constexpr int kHandOverChannel = 10;
constexpr int kHandOverRecordLength = 8;
}  // namespace

std::string HandOverPath() { return Context().dataDrive + "\\tevo\\dcu.dat"; }

bool WriteHandOver(std::string_view code) {
  // The new file replaces the old one whole: a failed write leaves the old one as it was,
  // never an empty or half-written file for a sibling program to read.
  SetChannel(kHandOverChannel, HandOverPath(), kHandOverRecordLength);
  if (!CreateChannelOutput()) return false;
  Channels().currentRecord = 1;
  Channels().writeBuffer[kHandOverChannel] = "$" + std::string(code);
  const bool written = WriteRecord() && CommitChannelOutput();
  CloseChannel(kHandOverChannel);
  return written;
}

std::string ReadHandOverCode() {
  const std::string path = HandOverPath();
  if (!platform::FileExists(path)) return {};
  SetChannel(kHandOverChannel, path, kHandOverRecordLength);
  std::string code;
  if (OpenChannelForRead()) {
    Channels().currentRecord = 1;
    if (ReadRecord()) {
      const std::string& record = Channels().readBuffer[kHandOverChannel];
      if (IsLiveRecord(record)) {
        const std::optional<int> number = recordfiles::ParseCuCode(CutField(record, 2, 3));
        if (number) code = std::to_string(*number);
      }
    }
  }
  CloseChannel(kHandOverChannel);
  return code;
}

}  // namespace shell
