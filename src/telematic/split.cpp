#include "telematic/split.h"

#include "employee/employee_record.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace telematic {

void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues) {
  if (fieldValues.size() < employee::kMainFieldCount + 1) fieldValues.resize(employee::kMainFieldCount + 1);
  if (moreFieldValues.size() < kLastExportedExtraField + 1) moreFieldValues.resize(kLastExportedExtraField + 1);
  for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
    if (f.extra && f.index > kLastExportedExtraField) continue;
    // In place, so each slot keeps its storage from one employee to the next.
    std::string& slot = (f.extra ? moreFieldValues : fieldValues)[static_cast<size_t>(f.index)];
    const auto start = static_cast<size_t>(f.position - 1);
    slot.assign(start < record.size() ? record.substr(start, static_cast<size_t>(f.width)) : std::string_view());
    slot.resize(static_cast<size_t>(f.width), ' ');
  }
}

void SplitEmployeeRecord() {
  const ChannelAreas& c = Channels();
  SplitEmployeeRecord(c.readBuffer[static_cast<size_t>(c.currentChannel)], Record().fieldValues,
                      Record().moreFieldValues);
}

}  // namespace telematic
