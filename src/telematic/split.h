#pragma once
// The builder's cut of an employee record, on the employee field table: fieldValues(1..500,
// not 49) and moreFieldValues(1..103), each exactly as stored. Positions from 5260 on
// (extra field 104 and beyond) are not read, and the slots it does not write keep what
// they held. The builder itself reads the same cut where the record stands
// (ElementSources::SetRecord); these arrays are its field-array form.
#include <string>
#include <string_view>
#include <vector>

namespace telematic {

void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues);

// The same on the shared areas: readBuffer(currentChannel) -> Record().fieldValues and
// Record().moreFieldValues.
void SplitEmployeeRecord();

// The last extra field the builder cuts.
inline constexpr int kLastExportedExtraField = 103;

}  // namespace telematic
