#pragma once
// Object numbering and the cross-reference table of the document being written. The
// operations on them (NewObject, WriteEndObj, XrefEntry, RequireVersion) are members of
// QuireImpl, in quire_output.cpp.
#include <cstdint>
#include <vector>

namespace pdf::internal {

struct ObjectState {
  std::int32_t lastObjectNumber = 0;
  std::int32_t currentObjectNumber = 0;
  // Byte offset of each object's header, by object number; the 20-byte cross-reference
  // entries are formed from them at the end.
  std::vector<std::int64_t> xrefOffsets = std::vector<std::int64_t>(1, 0);  // entry 0 unused
  std::int32_t versionIncrement = 0;
  // Set by NumberText when asked for a number no reader takes (not finite, or 2^31 and
  // more in magnitude); the public call that caused it takes its content back.
  mutable bool numberOverflow = false;
};

}  // namespace pdf::internal
