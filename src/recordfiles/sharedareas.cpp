// The shared work areas: one instance of each, living as long as the program.
#include "recordfiles/sharedareas.h"

#include "recordfiles/basew1.h"

namespace recordfiles {

ChannelAreas& Channels() {
  static ChannelAreas areas;
  return areas;
}
ContextAreas& Context() {
  static ContextAreas areas;
  return areas;
}
RecordAreas& Record() {
  static RecordAreas areas;
  return areas;
}
PickAreas& Pick() {
  static PickAreas areas;
  return areas;
}
AnswerAreas& Answers() {
  static AnswerAreas areas;
  return areas;
}

void ResetSharedAreas() {
  CloseAllChannels();
  Channels() = ChannelAreas{};
  Context() = ContextAreas{};
  Record() = RecordAreas{};
  Pick() = PickAreas{};
  Answers() = AnswerAreas{};
}

}  // namespace recordfiles
