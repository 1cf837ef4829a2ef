/*
 * Cuts an employee record into two arrays of strings, following the positions and widths of the
 * employee field table. The arrays belong to the caller and are meant to be reused, since slots of
 * the right width are overwritten in place. The overload without arguments does the same on the
 * shared areas.
 */
#include "telematic/split.h"

#include <algorithm>
#include <cstring>

#include "employee/employee_record.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace telematic {

void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues) {
  // One slot more than the highest number, as fields count from 1. The arrays only grow.
  if (fieldValues.size() < employee::kMainFieldCount + 1) fieldValues.resize(employee::kMainFieldCount + 1);
  if (moreFieldValues.size() < kLastExportedExtraField + 1) moreFieldValues.resize(kLastExportedExtraField + 1);
  for (const employee::EmployeeField& f : employee::EmployeeFieldTable()) {
    if (f.extra && f.index > kLastExportedExtraField) continue;
    // In place, so each slot keeps its storage from one employee to the next.
    std::string& slot = (f.extra ? moreFieldValues : fieldValues)[static_cast<size_t>(f.index)];
    const auto start = static_cast<size_t>(f.position - 1);
    const auto width = static_cast<size_t>(f.width);
    if (start + width <= record.size() && slot.size() == width) {
      // The usual case: no reallocation, and the common widths copied without a call.
      const char* from = record.data() + start;
      char* to = slot.data();
      switch (width) {
        case 1: to[0] = from[0]; break;
        case 2: std::memcpy(to, from, 2); break;
        case 12: std::memcpy(to, from, 12); break;
        case 16: std::memcpy(to, from, 16); break;
        default: std::memcpy(to, from, width); break;
      }
      continue;
    }
    // Reached when a slot has another width or the record ends early: with 10 of 16 bytes present,
    // 6 blanks follow.
    slot.assign(start < record.size() ? record.substr(start, width) : std::string_view());
    slot.resize(width, ' ');
  }
}

void SplitEmployeeRecord() {
  const ChannelAreas& c = Channels();
  // The current channel must already hold the wanted record in its buffer.
  SplitEmployeeRecord(c.readBuffer[static_cast<size_t>(c.currentChannel)], Record().fieldValues,
                      Record().moreFieldValues);
}

}  // namespace telematic
