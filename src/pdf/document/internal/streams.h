#pragma once
// Stream filters and encryption of the document: what WriteStream (quire_output.cpp) applies to
// each stream by its kind, and whether strings and streams are encrypted.
#include "pdf/codecs/filters.h"
#include "pdf/codecs/rc4.h"
#include "pdf/codecs/security.h"

namespace pdf::internal {

struct StreamState {
  codecs::FilterChoice textFilter, imageFilter, embeddedFileFilter;
  // Encryption (SetProtection, quire_filters.cpp): the handler's key and entries,
  // and the key schedule of the last object key used.
  bool encryptionOn = false;
  codecs::StandardSecurity security;
  mutable codecs::Rc4Cache rc4Cache;
};

}  // namespace pdf::internal
