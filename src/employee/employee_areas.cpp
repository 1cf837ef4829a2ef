// The split and join on the shared work areas.
#include "employee/employee_record.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {

// A channel number outside the read buffers, negative ones included once converted to an unsigned
// index, gives an empty record to split.
void SplitEmployeeRecord() {
  ChannelAreas& ch = Channels();
  const auto channel = static_cast<std::size_t>(ch.currentChannel);
  const std::string_view record =
      channel < ch.readBuffer.size() ? std::string_view(ch.readBuffer[channel]) : std::string_view{};
  SplitEmployeeRecord(record, Record().fieldValues, Record().moreFieldValues);
}

// Switches the current channel to 1 and leaves it there.
void JoinEmployeeRecord() {
  ChannelAreas& ch = Channels();
  ch.currentChannel = 1;
  ch.writeBuffer[1] = JoinEmployeeFields(Record().fieldValues, Record().moreFieldValues);
}

}  // namespace employee
