#pragma once
// Stream filters and encryption of the document: what WriteStream (quire_output.cpp) applies to
// each stream by its kind, and whether strings and streams are encrypted.
#include "pdf/filters/filters.h"

namespace pdf::internal {

struct StreamState {
  filters::FilterChoice textFilter, imageFilter, embeddedFileFilter;
  // Encryption state (filled by the security handler).
  bool encryptionOn = false;
};

}  // namespace pdf::internal
