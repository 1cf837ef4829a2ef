#include "telematic/split.h"

#include "employee/employee_record.h"
#include "recordfiles/sharedareas.h"

namespace telematic {

void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues) {
  if (fieldValues.size() < employee::kMainFieldCount + 1) fieldValues.resize(employee::kMainFieldCount + 1);
  if (moreFieldValues.size() < kLastExportedExtraField + 1) moreFieldValues.resize(kLastExportedExtraField + 1);
  for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
    if (f.extra && f.index > kLastExportedExtraField) continue;
    (f.extra ? moreFieldValues : fieldValues)[static_cast<size_t>(f.index)] =
        employee::EmployeeFieldText(record, f);
  }
}

void SplitEmployeeRecord() {
  const ChannelAreas& c = Channels();
  SplitEmployeeRecord(c.readBuffer[static_cast<size_t>(c.currentChannel)], Record().fieldValues,
                      Record().moreFieldValues);
}

}  // namespace telematic
