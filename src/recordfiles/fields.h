#pragma once
// Fixed-width fields of records: 1-based position and width.
#include <string>
#include <string_view>

namespace recordfiles {

// The characters of the field that exist: empty when the record ends before the field,
// cut short when it ends inside it.
std::string_view CutField(std::string_view record, int position, int width);

// Text made exactly `width` bytes: blank-padded on the right, or cut.
std::string FitField(std::string_view text, int width);

// Writes `text`, fitted to `width`, into `record` at `position`; the record is first
// blank-extended if it is shorter than position + width - 1.
void PutField(std::string& record, int position, int width, std::string_view text);

// Trailing blanks removed (and leading ones with TrimBoth).
std::string_view TrimRight(std::string_view text);
std::string_view TrimBoth(std::string_view text);

// The letters a to z in capitals, every other byte as it stands: the form of fiscal codes
// and of the texts the prints write in capitals.
inline char AsciiCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiCapitals(std::string_view text);

// A record is in use when it begins with "$".
inline bool IsLiveRecord(std::string_view record) { return !record.empty() && record[0] == '$'; }

}  // namespace recordfiles
