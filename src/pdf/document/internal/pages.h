#pragma once
// Pages: geometry, the page being drawn, the records of ended pages, their order, their
// dictionaries and labels.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdf::internal {

// One ended page, waiting for EndDoc to write its page object.
struct PageEntry {
  std::int32_t objectNumber = 0;  // page object; its first content stream is this + 1
  std::int32_t dictionary = 0;    // index of its dictionary text (from /Parent to ">>")
  bool placeholders = false;      // annotations still hold "##alias##" of an open object
  // Further content streams ("n 0 R " each, added by EndOnPage) and annotation references;
  // kept apart so that a page without them costs a few bytes only.
  struct Extras {
    std::string furtherContents;
    std::string annotations;
  };
  std::unique_ptr<Extras> extras;

  const std::string& FurtherContents() const { return extras ? extras->furtherContents : kNone; }
  const std::string& Annotations() const { return extras ? extras->annotations : kNone; }
  Extras& MutableExtras() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
  }

 private:
  static inline const std::string kNone;
};

struct LabelRange {
  std::int32_t index = 0;
  std::string style;
  std::string prefix;
  std::int32_t firstValue = 0;
};

struct PageState {
  // Geometry
  float pageWidth = 596, pageHeight = 842;
  float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  bool clipPage = false;

  // The page being drawn
  bool pageOpen = false;
  bool reopenedPage = false;  // the open page came from BeginOnPage
  std::int32_t currentPage = 0, pageCount = 0;
  std::int32_t pageView = 0;
  std::string pageTransition;
  float pageTransitionTime = 0;
  std::string pageAnnots;
  std::array<std::string, 9> eventScripts;
  std::vector<LabelRange> pageLabels;

  // Page dictionary texts: most pages share one, so each distinct text is kept once.
  std::vector<std::string> pageDictionaries;
  std::unordered_map<std::string, std::int32_t> pageDictionaryIndex;

  // pageRecords and pageOrder keep index 0 unused: page numbers count from 1.
  std::vector<PageEntry> pageRecords = std::vector<PageEntry>(1);
  std::vector<std::int32_t> pageOrder = std::vector<std::int32_t>(1, 0);
};

}  // namespace pdf::internal
