// Fuzz target of what the supplementary pages do with typed text and with the bytes of an
// employee record: every box of every page shows a text of its field's width, the list's
// name stays within the two name fields; record steps stay within 1 and the capacity; a date
// the check takes is eight digits; and the work-period save's patch of any record with any
// typed boxes differs from the record only inside the edited boxes' fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "employee/employee_record.h"
#include "employee/supplementary_pages.h"
#include "recordfiles/fields.h"

using namespace employee;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

int WidthOf(const SupplementaryBox& b) { return b.extra ? ExtraEmployeeFieldWidth(b.field) : EmployeeFieldWidth(b.field); }

// Takes a piece of the input: its length from the first byte, at most what is left.
std::string_view Take(std::string_view& in, std::size_t most) {
  if (in.empty()) return {};
  const std::size_t n = std::min<std::size_t>({static_cast<unsigned char>(in[0]) % (most + 1), in.size() - 1});
  const std::string_view piece = in.substr(1, n);
  in.remove_prefix(1 + n);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.size() < 4) return 0;
  const int capacity = static_cast<signed char>(in[0]);
  const long shown = static_cast<unsigned char>(in[1]);
  const int delta = (in[2] & 1) ? 1 : -1;
  in.remove_prefix(3);

  const std::string_view recordBox = Take(in, 12);
  const std::optional<long> step = SteppedRecord(recordBox, shown, delta, capacity);
  Check(step.has_value() == (capacity >= 1));
  if (step) Check(*step >= 1 && *step <= capacity);

  const std::string_view date = Take(in, 10);
  if (IsDateDdMmYyyy(date)) {
    Check(date.size() == 8);
    Check(std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }));
  }

  // Up to 14 typed boxes, then the rest is the record.
  std::vector<BonusEdit> edits;
  const int count = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 15;
  if (!in.empty()) in.remove_prefix(1);
  for (int i = 0; i < count && !in.empty(); ++i) {
    const int box = static_cast<unsigned char>(in[0]) % 17;  // 15 and 16 are passed by
    in.remove_prefix(1);
    const std::string_view shownText = Take(in, 20);
    const std::string_view now = Take(in, 20);
    edits.push_back({box, std::string(shownText), std::string(now)});
  }
  const std::string record(in.substr(0, 6000));

  EmployeeRecordCopy copy;
  SplitEmployeeRecord(record, copy.fieldValues, copy.moreFieldValues);
  for (const auto boxes : {AnnotationBoxes(), SocialSecurityBoxes(), CocococBoxes(), BonusBoxes(), DependantBoxes()}) {
    for (const SupplementaryBox& b : boxes) Check(SupplementaryBoxText(copy, b).size() == static_cast<std::size_t>(WidthOf(b)));
  }
  Check(EmployeeListText(copy).size() <= 49);

  const std::string patched = PatchBonusFields(record, edits);
  // Which bytes the edited boxes own, and how long the record must become.
  std::vector<bool> owned(std::max<std::size_t>(patched.size(), record.size()), false);
  std::size_t end = record.size();
  for (const BonusEdit& e : edits) {
    if (e.box < 1 || e.box > kBonusEditedBoxes || !BonusEdited(e)) continue;
    const SupplementaryBox& b = BonusBoxes()[static_cast<std::size_t>(e.box - 1)];
    const EmployeeField* f = FindEmployeeField(b.field);
    const auto start = static_cast<std::size_t>(f->position - 1);
    end = std::max(end, start + static_cast<std::size_t>(f->width));
    for (int k = 0; k < f->width; ++k)
      if (start + static_cast<std::size_t>(k) < owned.size()) owned[start + static_cast<std::size_t>(k)] = true;
  }
  Check(patched.size() == end);
  for (std::size_t i = 0; i < patched.size(); ++i) {
    if (owned[i]) continue;
    Check(i < record.size() ? patched[i] == record[i] : patched[i] == ' ');
  }
  // The last edit of a box wins its field: the field holds its typed text, trimmed and fitted.
  for (const BonusEdit& e : edits) {
    if (e.box < 1 || e.box > kBonusEditedBoxes || !BonusEdited(e)) continue;
    const EmployeeField* f = FindEmployeeField(BonusBoxes()[static_cast<std::size_t>(e.box - 1)].field);
    const BonusEdit* last = &e;
    for (const BonusEdit& o : edits)
      if (o.box == e.box && BonusEdited(o)) last = &o;
    if (last != &e) continue;
    Check(patched.substr(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width)) ==
          recordfiles::FitField(recordfiles::TrimBoth(e.now), f->width));
  }
  return 0;
}
