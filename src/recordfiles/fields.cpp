// Fixed-width fields of records.
#include "recordfiles/fields.h"

namespace recordfiles {

// Reads and writes fields inside record strings, turning 1-based positions into 0-based offsets.
// CutField and the trims return views into the caller's text, which must outlive them, while
// FitField and AsciiCapitals return new strings. PutField relies on FitField to keep the layout
// fixed.
std::string_view CutField(std::string_view record, int position, int width) {
  if (position < 1 || width <= 0) return {};
  const auto start = static_cast<std::size_t>(position - 1);
  if (start >= record.size()) return {};
  return record.substr(start, static_cast<std::size_t>(width));
}

std::string FitField(std::string_view text, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  std::string out(text.substr(0, w));
  out.resize(w, ' ');
  return out;
}

void PutField(std::string& record, int position, int width, std::string_view text) {
  if (position < 1 || width <= 0) return;
  const auto start = static_cast<std::size_t>(position - 1);
  const auto end = start + static_cast<std::size_t>(width);
  // Without this, replace would throw when the field starts beyond the record's end; position 3,
  // width 4 extends "$" to 6 characters.
  if (record.size() < end) record.resize(end, ' ');
  // The fitted text has exactly the width it replaces, so later fields stay in place.
  record.replace(start, static_cast<std::size_t>(width), FitField(text, width));
}

std::string_view TrimRight(std::string_view text) {
  // Only spaces count as blanks; tabs and zero bytes are kept.
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view TrimBoth(std::string_view text) {
  text = TrimRight(text);
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string AsciiCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiCapital(c);
  return out;
}

}  // namespace recordfiles
