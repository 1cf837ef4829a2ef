#pragma once
// Document information, identifiers and the document-wide settings.
#include <cstdint>
#include <string>

#include "pdf/document/quire.h"

namespace pdf::internal {

// The writer's version, which the producer entry and the header comment name.
inline constexpr char kQuireVersion[] = "2017.1";

struct DocumentState {
  std::string docTitle = "(senza titolo)", docSubject, docKeywords, docAuthor;
  std::string docCreator = "movara", docProducer = std::string("Quire Library ") + kQuireVersion;
  std::string creationDate;
  QuireLocalTime creationTime;
  std::string fileId;
  std::string resourcePrefix;

  float scaleFactor = 1;
  std::int32_t precision = 3;
  std::uint8_t memoryFactor = 1;
  std::int32_t viewerPreferences = 8192;
  bool pdfaMode = false;
  // Something PDF/A forbids was written (a script, an embedded file, a form field, a layer):
  // PDF/A mode cannot be switched on afterwards.
  bool pdfaForbiddenWritten = false;
  std::int32_t docPageView = 0;
  std::string docTransition;
  float docTransitionTime = 0;
};

}  // namespace pdf::internal
