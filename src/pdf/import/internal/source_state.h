#pragma once
// The writer's cache of source documents: each existing PDF file read for its information or
// for page import, with its cross-reference table, its pages and the import marks.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/reader/source_parser.h"
#include "pdf/reader/source_reader.h"

namespace pdf::internal {

struct SourcePage {
  // The page object's number; negated once the page has been imported (written as a form).
  std::int32_t objectNumber = 0;
  // Recorded by the first import: the placed size in points (the visible box, turned by
  // the rotation) and the rotation in degrees.
  float width = 0, height = 0;
  std::int16_t rotate = 0;
};

struct SourceDocument {
  std::int32_t versionIncrement = 0;  // minor version of the header minus 3
  std::string fileName;               // the name as the caller gave it: cache key and error name
  // The source's bytes: the file opened once, or the bytes the caller handed over. Kept for
  // the document's life, so an import never opens the name again.
  std::shared_ptr<const reader::ByteSource> source;
  bool fromBytes = false;
  std::int32_t pageCount = 0;
  std::vector<SourcePage> pages;  // 1-based: index 0 unused
  std::vector<reader::SourceXrefEntry> xref;
  std::unordered_map<std::int32_t, reader::ObjectStreamCache> objectStreams;
  std::string title, author, creator, producer, subject;  // code page 1252
  bool encrypted = false;
  bool pdfa = false;
  // The catalog or a node of the page tree could not be read: every question about the
  // document is answered with the pages found and error 321.
  bool pageTreeDamaged = false;
};

// The objects a first import copies, read and renumbered before anything is written, so that
// an import refused for a damaged object leaves nothing in the output.
struct ImportCopies {
  struct Copy {
    std::int32_t number = 0;  // the copy's number in the output
    std::string text;         // renumbered; "null" for an object that could not be read
    bool isStream = false;
    std::string data;  // the stream bytes, undecoded
  };
  std::vector<Copy> copies;
  std::vector<std::int32_t> marked;  // source objects given an output number by the import
};

struct SourceState {
  std::vector<SourceDocument> sources = std::vector<SourceDocument>(1);  // 1-based: index 0 unused
  std::int32_t sourceCount = 0, currentSource = 0;
};

}  // namespace pdf::internal
