// Record C: the withholding agent's quadro CT, from the front page only.
#include "telematic/employee_records.h"

namespace telematic {
namespace {

// Only an exact "X" counts as marked; a blank or a lower-case "x" still lets CT002002 out.
bool FisconlineNotMarked(ElementSources& s) { return s.front[35] != "X"; }

// A row gives the element code, the source, the index in that source, the encoding, the width and
// the condition for sending it. A Custom condition takes its function from the eighth place, as
// CT002002 does.
constexpr ElementRow kCtHeadRows[] = {
    {"CT001001", Source::Front, 3, Encoding::Text, 0, When::Always},
    {"CT001002", Source::Front, 34, Encoding::Text, 0, When::Positive},
    {"CT001003", Source::Front, 8, Encoding::TrimmedLongText, 0, When::NotBlank},
};

// Section A: the agent itself, as a Fisconline user or through its Entratel office.
constexpr ElementRow kCtSectionARows[] = {
    {"CT002001", Source::Front, 35, Encoding::Flag, 0, When::IsX},
    {"CT002002", Source::Front, 37, Encoding::Text, 0, When::Custom, 0, FisconlineNotMarked},
};

// Section B: through an intermediary.
constexpr ElementRow kCtSectionBRows[] = {
    {"CT003001", Source::Front, 20, Encoding::Text, 0, When::Always},
    {"CT003002", Source::Front, 38, Encoding::Text, 0, When::Always},
    {"CT003003", Source::Front, 39, Encoding::Text, 0, When::Positive},
    {"CT003004", Source::Front, 41, Encoding::TrimmedLongText, 0, When::NotBlank},
    {"CT003005", Source::Front, 0, Encoding::Flag, 0, When::Always},
};

}  // namespace

// Employee fields and extras are passed empty because the CT rows read the front page alone, and
// the totals are thrown away. The head rows must be emitted first to keep the codes ascending.
void AppendElementsC(TelematicWriter& writer, FrontFields& front, CompositionWatch* watch) {
  std::vector<std::string> noFields, noExtras;
  ElementSources sources{noFields, noExtras, front};
  sources.watch = watch;
  ReportTotals unused{};
  EmitElements(kCtHeadRows, sources, writer, unused);
  // Only an exact "B" in front field 33 selects the intermediary's section; any other value, blank
  // included, gives section A.
  EmitElements(front[33] == "B" ? std::span<const ElementRow>(kCtSectionBRows)
                                : std::span<const ElementRow>(kCtSectionARows),
               sources, writer, unused);
}

// Lists both sections, 3 + 2 + 5 = 10 codes, although one record carries only one of them.
std::vector<std::string> RecordCCodes() {
  std::vector<std::string> codes;
  for (auto table : {std::span<const ElementRow>(kCtHeadRows), std::span<const ElementRow>(kCtSectionARows),
                     std::span<const ElementRow>(kCtSectionBRows)}) {
    for (const ElementRow& row : table) codes.emplace_back(row.code);
  }
  return codes;
}

}  // namespace telematic
