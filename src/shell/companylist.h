#pragma once
// The listing of the company-selection window: one line per certification set whose
// front-page file exists (live or not), "code names-forenames".
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct CompanyLine {
  int code;
  std::string line;
};

// Reads the data drive (channel 10 left open), sets workPath to the year's data folder
// and archiveExtension, and lists codes 1 to 499 in order. Channel 1 closed afterwards.
std::vector<CompanyLine> BuildCompanyList();

// The list line of set `code`: the code, a blank, positions 21-44 trimmed, "-",
// positions 45-68 trimmed.
std::string CompanyListLine(int code, std::string_view frontPageRecord);

// The combo's text once a line is chosen: the line from its third character on, leading
// blanks removed, at most 60 characters.
std::string CompanyComboText(std::string_view line);

}  // namespace shell
