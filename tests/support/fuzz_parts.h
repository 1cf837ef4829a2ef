#pragma once
// A fuzz input cut into its parts at each pair of bytes FF FE, so that one input can carry
// several files or fields. It always gives `count` parts: the last takes all that is left,
// and a part the input does not reach is empty.
#include <cstddef>
#include <string_view>
#include <vector>

namespace test_support {

inline std::vector<std::string_view> FuzzParts(std::string_view data, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = data.find("\xff\xfe");
    if (at == std::string_view::npos) break;
    parts.push_back(data.substr(0, at));
    data.remove_prefix(at + 2);
  }
  parts.push_back(data);
  parts.resize(count);
  return parts;
}

}  // namespace test_support
