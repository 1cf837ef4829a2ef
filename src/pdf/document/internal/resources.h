#pragma once
// Resources and catalog texts: form objects, patterns, graphics states, and the entries that
// EndDoc writes into the shared resources and the catalog. Also the counters of the features
// that other parts of the writer keep (images).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pdf::internal {

struct FormObjectEntry {
  std::string alias;
  std::string annotationRefs;
  std::int32_t options = 0;
  bool ended = false;
};

struct ResourceState {
  std::vector<FormObjectEntry> formObjects;
  std::vector<std::string> patternAliases;  // tiling and gradient aliases in use
  std::vector<std::string> drawnObjectNames;

  std::string fontResources, xobjectResources, extGStateResources, patternResources;
  std::string propertiesResources;  // "/name n 0 R " of every layer group and membership written
  std::array<bool, 101> alphaDefined{}, alphaFillDefined{}, alphaLineDefined{};
  std::array<bool, 16> blendDefined{};

  std::int32_t imageCount = 0;
};

}  // namespace pdf::internal
