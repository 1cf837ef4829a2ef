// Fuzz target of the set-code parser and the number readers: any bytes, as a typed box, a
// pick line, a hand-over record or a record field, must give a code 1 to 499 only when the
// text is one to three digits naming it, never a path with anything but that code, and a
// number without a read outside the text; as a front-page file's first bytes, a set only
// when they hold one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The code a text names by the rule itself, written out the plain way.
std::optional<int> Expected(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 499) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::optional<int> code = recordfiles::ParseCuCode(text);
  Check(code == Expected(text));

  ContextAreas& context = Context();
  context.dataDrive = "C:";
  context.taxYear = "2018";
  context.archiveExtension = ".018";
  context.currentCuCode = text;
  const std::optional<int> current = recordfiles::CurrentCuCode();
  Check(!current || std::to_string(*current) == text);
  const std::string path = recordfiles::CuArchivePath(recordfiles::kFrontPageFile, code.value_or(0));
  Check(code ? path == "C:\\tevo\\brask\\2018\\DATI\\FCU" + std::to_string(*code) + ".018" : path.empty());

  const double number = recordfiles::TextToNumber(text);
  Check(!std::isnan(number));
  if (text.find_first_of("0123456789") == std::string::npos) Check(number == 0);
  // Trailing blanks never change the value.
  Check(recordfiles::TextToNumber(text + "  ") == number || std::isnan(number));
  const double amount = recordfiles::ReadAmount(text);
  Check(std::isfinite(amount));
  const long whole = recordfiles::ReadWholeNumber(text);
  Check(whole >= -1000000009L && whole <= 1000000009L);  // at most ten digits are read
  for (int f = 0; f <= recordfiles::kArchiveTableFieldCount; ++f) {
    const auto field = static_cast<recordfiles::ArchiveTableField>(f);
    Check(recordfiles::ArchiveTableValue(text, field).size() <=
          static_cast<std::size_t>(recordfiles::ArchiveTableFieldPlace(field).width));
    Check(!std::isnan(recordfiles::ArchiveTableNumber(text, field)));
  }
  // A front-page file's first bytes hold a set only as a creation writes them: a whole,
  // live record 1 and a record 2 beginning with "$".
  const std::string_view bytes(text);
  const std::size_t split = std::min<std::size_t>(bytes.size(), 1200);
  Check(recordfiles::IsWholeFrontPage(bytes.substr(0, split), bytes.substr(split)) ==
        (bytes.size() > 1200 && bytes[0] == '$' && bytes[1200] == '$'));
  return 0;
}
