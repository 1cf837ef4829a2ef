// Fuzz target of the fiscal pages' input and record handling: any bytes, typed key by key into
// an amount, a whole-number or a free box, leave a text the box may hold; the record box
// names a record 1 to the capacity only for a whole number in that range; and any bytes read
// as an employee record, with one box edited, merge into a live record that differs from
// them only inside that box's field.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "employee/employee_record.h"
#include "employee/fiscal_pages.h"
#include "recordfiles/fields.h"
#include "recordfiles/record_save.h"

using namespace employee;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Types `keys` into a box of `input` as the page does: each character the filter takes
// replaces the selection (the low bits of the next byte give its length), Backspace deletes
// the selection or the character before the cursor.
void TypeKeys(BoxInput input, std::string_view keys) {
  std::string text;
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int key = static_cast<unsigned char>(keys[i]);
    const std::size_t selection = i + 1 < keys.size() ? (static_cast<unsigned char>(keys[i + 1]) >> 6) : 0;
    const std::size_t start = std::min(cursor, text.size());
    const std::size_t length = std::min(selection, text.size() - start);
    if (!BoxTakesCharacter(input, text, static_cast<int>(start), static_cast<int>(length), key)) continue;
    if (key == 8) {
      if (length > 0) {
        text.erase(start, length);
      } else if (start > 0) {
        text.erase(start - 1, 1);
        cursor = start - 1;
      }
    } else {
      text.replace(start, length, 1, static_cast<char>(key));
      cursor = start + 1;
    }
    Check(BoxTextFits(input, text));
  }
}

void RecordNumber(std::string_view text, int capacity) {
  const std::optional<long> n = ParseRecordNumber(text, capacity);
  if (!n) return;
  Check(*n >= 1 && *n <= capacity);
  const std::string_view t = recordfiles::TrimBoth(text);
  long value = 0;
  for (const char c : t) {
    Check(c >= '0' && c <= '9');
    value = value * 10 + (c - '0');
  }
  Check(value == *n);
}

// The record as the page's save reads it, one box's field replaced by `typed`, merged as the
// save merges it.
void EditOneField(std::string_view bytes, std::size_t which, std::string_view typed) {
  const std::string_view record = bytes.substr(0, kEmployeeRecordLength);
  std::vector<std::string> fv, mfv;
  SplitEmployeeRecord(record, fv, mfv);
  const FiscalBox& box = kFiscalPage1Boxes[which % kFiscalPage1Boxes.size()];
  const BoxEdit edit[] = {{box.field, fv[static_cast<std::size_t>(box.field)], std::string(typed)}};
  std::string merged(record);
  Check(!PrepareEmployeeRecord(merged, {}));
  merged = recordfiles::PatchFields(std::move(merged), EmployeeBoxChanges(edit, false));
  Check(merged.size() == std::max(record.size(), static_cast<std::size_t>(kEmployeeJoinedLength)));
  Check(merged[0] == '$');
  const EmployeeField* f = FindEmployeeField(box.field);
  const auto first = static_cast<std::size_t>(f->position - 1);
  const auto last = first + static_cast<std::size_t>(f->width);
  for (std::size_t i = 1; i < merged.size(); ++i) {
    if (i >= first && i < last) continue;
    const char stored = i < record.size() ? record[i] : ' ';
    Check(merged[i] == stored);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int mode = data[0];
  const int capacity = (data[1] << 8 | data[2]) % 40000 - 5;
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  // A box is typed into a key at a time: the first keys are plenty for its twelve characters.
  TypeKeys(mode % 3 == 0 ? BoxInput::kAmount : mode % 3 == 1 ? BoxInput::kWhole : BoxInput::kAny, rest.substr(0, 64));
  RecordNumber(rest.substr(0, 16), capacity);
  Check(BoxTextFits(BoxInput::kAny, rest));
  // The first bytes up to a zero byte are what the user typed; the rest is the record.
  const std::size_t cut = rest.find('\0');
  const std::string_view typed = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut);
  const std::string_view record = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  EditOneField(record, static_cast<std::size_t>(mode), typed);
  return 0;
}
