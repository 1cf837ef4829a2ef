#pragma once
// What HostPath and the safe file functions share: the split of a system path and the
// comparison of names without regard to case.
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct SystemPathParts {
  char drive = 'c';                 // lower case
  std::vector<std::string> parts;   // code page 1252 components, no "", "." or ".."
};

// Splits on either separator; empty components (doubled separators) and "." vanish, and
// ".." never climbs above the drive's root. A path without a drive letter is on C:.
SystemPathParts SplitSystemPath(std::string_view systemPath);

// Whether a host (UTF-8) entry name equals a code page 1252 component without regard to
// case, as the system compares names. `foldedComponent` is FoldName(component).
std::string FoldName(std::string_view cp1252);
bool HostNameMatches(const std::string& hostName, const std::string& foldedComponent);

}  // namespace platform::detail
