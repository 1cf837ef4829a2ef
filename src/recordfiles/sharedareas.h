#pragma once
// The program-wide shared work areas, one struct per concern, each reached through one
// accessor. Windows pass nothing to each other but these areas and files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace recordfiles {

// The ten numbered channels; index 0 (and 11 of readBuffer) is never used.
struct ChannelAreas {
  std::array<std::string, 11> channelPath;
  std::array<std::int16_t, 11> channelRecordLength{};
  std::array<std::string, 12> readBuffer;
  std::array<std::string, 11> writeBuffer;
  int currentChannel = 0;
  long currentRecord = 0;
};

// The working context.
struct ContextAreas {
  std::string dataDrive;         // e.g. "C:"
  std::string taxYear;           // "2018"
  std::string archiveExtension;  // ".018"
  std::string currentCuCode;     // "1".."499", empty before a set is chosen
  std::string workPath;
  std::string agentName;
  long shownRecord = 0;
};

// The record being edited, fields from index 1; all text is code page 1252 bytes.
struct RecordAreas {
  std::vector<std::string> fieldValues = std::vector<std::string>(1001);
  std::vector<std::string> moreFieldValues = std::vector<std::string>(1001);
};

// The pick dialog.
struct PickAreas {
  std::vector<std::string> pickList = std::vector<std::string>(2001);
  std::int16_t pickCount = 0;
  std::string pickedItem;
};

// Answers of dialogs and checks, the status help text and the rounding value.
struct AnswerAreas {
  int outcome = 0;        // 0 confirmed or valid, 1 cancelled or invalid
  int confirmAnswer = 0;  // 6 Yes, 7 No
  std::string statusText;
  double roundValue = 0.0;
};

ChannelAreas& Channels();
ContextAreas& Context();
RecordAreas& Record();
PickAreas& Pick();
AnswerAreas& Answers();

// Puts every area back to its start value and closes every channel (tests).
void ResetSharedAreas();

}  // namespace recordfiles
