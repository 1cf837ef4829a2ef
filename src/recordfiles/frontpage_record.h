#pragma once
// The front page of a certification set: record 1 of its front-page file (FCU<code>.018),
// 1200 bytes. Position 1 is the live mark "$", positions 2..430 hold 46 fixed-width
// fields, left-aligned and blank-padded (numbers and codes too), the rest is blank.
//
// Everything here is inline and part of the record layer, beside the archive table's
// field table, so that every reader of the record (the shell, the front page, the
// telematic builder, the prints) takes it from below without depending on the others.
#include <array>
#include <string>
#include <string_view>

#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

// The record is as long as the front-page file's records.
inline constexpr int kFrontPageRecordLength = kFrontPageFile.recordLength;
inline constexpr int kFrontPageFieldCount = 46;
inline constexpr int kFrontPageFieldsEnd = 430;  // last position that holds a field

struct FrontPageFieldPlace {
  int position;  // 1-based first position in the record
  int width;
};

// The field table, indexed by field number (index 0 is unused).
inline constexpr std::array<FrontPageFieldPlace, kFrontPageFieldCount + 1> kFrontPageFields{{
    {0, 0},
    {2, 1},     // 1  kind of communication: "0" normal, "1" annulment, "2" replacement
    {3, 1},     // 2  kind of firm: "D" sole proprietorship, "S" company
    {4, 16},    // 3  fiscal code of the withholding agent
    {20, 1},    // 4  certification type: "1" employees, "2" self-employed, "3" both
    {21, 24},   // 5  surname, or company name (first 24 characters)
    {45, 24},   // 6  first name, or continuation of the company name
    {69, 12},   // 7  telephone
    {81, 35},   // 8  agent's e-mail
    {116, 16},  // 9  representative's fiscal code
    {132, 2},   // 10 representative's role code "01".."15"
    {134, 11},  // 11 fiscal code of the company acting as representative
    {145, 24},  // 12 representative's surname
    {169, 24},  // 13 representative's first name
    {193, 4},   // 14 number of employee certifications
    {197, 4},   // 15 number of self-employed certifications
    {201, 1},   // 16 quadro CT present: "X"
    {202, 1},   // 17 signature of the communication: "X"
    {203, 2},   // 18 intermediary: record number in SOGGETO
    {205, 2},   // 19 supplier type of the sender
    {207, 16},  // 20 intermediary's fiscal code
    {223, 1},   // 21 commitment type: "1" taxpayer, "2" sender
    {224, 8},   // 22 commitment date ddmmyyyy
    {232, 1},   // 23 intermediary's signature: "X"
    {233, 1},   // 24 company-import source: "1" payroll, "2" seamen's payroll, "3" accounting
    {234, 3},   // 25 company code in the payroll procedure
    {237, 8},   // 26 delivery date of the CU ddmmyyyy
    {245, 6},   // 27 activity code (ATECO)
    {251, 24},  // 28 municipality of the fiscal domicile
    {275, 2},   // 29 province
    {277, 5},   // 30 postal code
    {282, 24},  // 31 address
    {306, 3},   // 32 three-character code, sent as DA001011 when above zero; no window edits it
    {309, 1},   // 33 quadro CT section: "A" or "B"
    {310, 12},  // 34 employer's mobile phone
    {322, 1},   // 35 Fisconline user: "X"
    {323, 1},   // 36 Entratel user: "X"
    {324, 3},   // 37 agent's Entratel office code
    {327, 3},   // 38 intermediary's Entratel office code
    {330, 12},  // 39 intermediary's mobile phone
    {342, 1},   // 40 not used by any window
    {343, 45},  // 41 intermediary's e-mail
    {388, 17},  // 42 protocol of the CU annulled or replaced
    {405, 6},   // 43 progressive number within that protocol
    {411, 3},   // 44 company code in the accounting procedure
    {414, 16},  // 45 fiscal code of the subject of extraordinary operations
    {430, 1},   // 46 exceptional events
}};

namespace detail {
constexpr bool FieldsAreContiguous() {
  int next = 2;
  for (int i = 1; i <= kFrontPageFieldCount; ++i) {
    if (kFrontPageFields[i].position != next || kFrontPageFields[i].width <= 0) return false;
    next += kFrontPageFields[i].width;
  }
  return next == kFrontPageFieldsEnd + 1;
}
}  // namespace detail
static_assert(detail::FieldsAreContiguous(), "front-page fields must tile 2..430");

inline constexpr int FrontPageFieldPosition(int field) { return kFrontPageFields[field].position; }
inline constexpr int FrontPageFieldWidth(int field) { return kFrontPageFields[field].width; }

// Fields 1..46 of one record, each exactly its width after a split; index 0 unused.
using FrontPageFields = std::array<std::string, kFrontPageFieldCount + 1>;

// Field `field` of a stored record as it is, possibly short when the record ends early.
inline std::string_view FrontPageField(std::string_view record, int field) {
  return CutField(record, FrontPageFieldPosition(field), FrontPageFieldWidth(field));
}

// Splits a record: every field padded with blanks to its width, also for a record that
// ends early or is empty. The live mark is neither tested nor removed.
inline FrontPageFields SplitFrontPageFields(std::string_view record) {
  FrontPageFields fields;
  for (int i = 1; i <= kFrontPageFieldCount; ++i) {
    fields[i] = FitField(FrontPageField(record, i), FrontPageFieldWidth(i));
  }
  return fields;
}

// Builds a full record: "$", fields 1..46 each fitted to its width (so no text ever
// shifts a later field), then blanks to 1200.
inline std::string JoinFrontPageFields(const FrontPageFields& fields) {
  std::string record = "$";
  record.reserve(kFrontPageRecordLength);
  for (int i = 1; i <= kFrontPageFieldCount; ++i) {
    record += FitField(fields[i], FrontPageFieldWidth(i));
  }
  record.resize(kFrontPageRecordLength, ' ');
  return record;
}

// The text a page stores for a field: without leading and trailing blanks, then fitted
// to the field's width.
inline std::string FrontPageTrimPad(std::string_view text, int field) {
  return FitField(TrimBoth(text), FrontPageFieldWidth(field));
}

// The shared-area forms: the fields go to fieldValues(1..46); the split reads
// readBuffer(currentChannel) into them; the join builds writeBuffer(currentChannel) from them.
inline void PublishFrontPageFields(const FrontPageFields& fields) {
  for (int i = 1; i <= kFrontPageFieldCount; ++i) Record().fieldValues[i] = fields[i];
}

inline void SplitFrontPageRecord() {
  PublishFrontPageFields(SplitFrontPageFields(Channels().readBuffer[Channels().currentChannel]));
}

inline void JoinFrontPageRecord() {
  FrontPageFields fields;
  for (int i = 1; i <= kFrontPageFieldCount; ++i) fields[i] = Record().fieldValues[i];
  Channels().writeBuffer[Channels().currentChannel] = JoinFrontPageFields(fields);
}

}  // namespace recordfiles
