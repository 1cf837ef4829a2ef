#pragma once
// TFR, page 1: the indemnity paid with its advances, deduction and withholdings, the TFR kept by the company and by funds, the dates of the employment; laid out without data.
#include "employee/windows/fiscal_window.h"

namespace employee {

class tfr1 : public LayoutWindow {
 public:
  tfr1();
};

// Page 1's grid, which page 3 repeats.
std::span<const GridCell> TfrPage1Cells();

}  // namespace employee
