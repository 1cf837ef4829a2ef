#pragma once
// The constant tables behind metrics.h. tables.cpp is written by tools/metrics/generate.py.
#include <array>
#include <string_view>

#include "pdf/metrics/metrics.h"

namespace pdf::metrics::detail {

// Four styles of one code page: regular, bold, italic, bold italic.
using StyleWidths = std::array<WidthTable, 4>;
// One family's tables, indexed by CodePage.
using FamilyWidths = std::array<StyleWidths, kCodePageCount>;

extern const FamilyWidths kArialWidths;
extern const FamilyWidths kTimesWidths;
extern const WidthTable kSymbolWidths;
extern const WidthTable kZapfDingbatsWidths;
extern const std::array<UnicodeTable, kCodePageCount> kCodePageToUnicode;
extern const std::array<std::string_view, kCodePageCount> kDifferences;

}  // namespace pdf::metrics::detail
