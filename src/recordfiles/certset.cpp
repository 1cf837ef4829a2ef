// A certification set's code, archive paths and archive table.
#include "recordfiles/certset.h"

#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

std::optional<int> ParseCuCode(std::string_view text) {
  const std::string_view digits = TrimBoth(text);
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kFirstCuCode || value > kLastCuCode) return std::nullopt;
  return value;
}

std::optional<int> CurrentCuCode() {
  const std::string& text = Context().currentCuCode;
  const std::optional<int> code = ParseCuCode(text);
  if (!code || std::to_string(*code) != text) return std::nullopt;
  return code;
}

void SetCurrentCuCode(int code) { Context().currentCuCode = std::to_string(code); }

std::string CuArchivePath(const CuArchiveFile& file, int code) {
  if (code < kFirstCuCode || code > kLastCuCode) return {};
  const ContextAreas& c = Context();
  std::string path = c.dataDrive;
  path += "\\tevo\\brask\\";
  path += c.taxYear;
  path += "\\DATI\\";
  path += file.prefix;
  path += std::to_string(code);
  path += c.archiveExtension;
  return path;
}

std::string_view ArchiveTableValue(std::string_view record, ArchiveTableField field) {
  const ArchiveTablePlace place = ArchiveTableFieldPlace(field);
  return CutField(record, place.position, place.width);
}

double ArchiveTableNumber(std::string_view record, ArchiveTableField field) {
  return TextToNumber(ArchiveTableValue(record, field));
}

}  // namespace recordfiles
