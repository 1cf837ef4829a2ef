// The tests' sink that collects the records in memory (target movara_telematic_testing, which
// only tests link).
#include "telematic/encodings.h"

#include <cstddef>

namespace telematic {

bool StringSink::Put(long number, std::string_view record) {
  if (failAfter && number > limit) return false;
  size_t at = static_cast<size_t>(number - 1) * kRecordLength;
  if (bytes.size() < at + record.size()) bytes.resize(at + record.size(), ' ');
  bytes.replace(at, record.size(), record);
  return true;
}

}  // namespace telematic
