#pragma once
// The source-file reader: cross-reference sections (classic tables, streams, hybrid files,
// /Prev chains), object access by number, object streams and stream data. It reads through
// a ByteSource, so a file is never loaded whole and tests and the fuzz target can hand it
// bytes in memory. Every failure is recorded as an error (number and Italian description);
// nothing is thrown and nothing is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/errors.h"
#include "pdf/reader/source_parser.h"
#include "platform/paths/safefile.h"

namespace pdf::reader {

// Random access to the bytes of a source.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::int64_t Size() const = 0;
  // Up to n bytes from offset (fewer at the end; none past it).
  virtual std::string Read(std::int64_t offset, std::size_t n) const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::string Read(std::int64_t offset, std::size_t n) const override;

 private:
  std::string_view bytes_;
};

// Bytes of a source that the object holds itself (a file the caller read whole).
class OwnedSource final : public ByteSource {
 public:
  explicit OwnedSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::string Read(std::int64_t offset, std::size_t n) const override { return MemorySource(bytes_).Read(offset, n); }

 private:
  std::string bytes_;
};

// A source file that the caller opened (through the safe file functions below the data
// root, or the host-file reader for a file the user chose); the reader never opens a path
// itself. Closed when the object goes.
class FileSource final : public ByteSource {
 public:
  // Takes the open file; nullptr when it is not a regular file.
  static std::unique_ptr<FileSource> Open(platform::File file);
  std::int64_t Size() const override { return size_; }
  std::string Read(std::int64_t offset, std::size_t n) const override;

 private:
  FileSource(platform::File file, std::int64_t size) : file_(std::move(file)), size_(size) {}
  platform::File file_;
  std::int64_t size_;
};

// The bytes of a source from its header on. Offsets in a PDF file count from its "%PDF-":
// bytes before it (a byte-order mark, a line a mail program added) are not the document's.
class HeaderSource final : public ByteSource {
 public:
  HeaderSource(std::shared_ptr<const ByteSource> file, std::int64_t header)
      : file_(std::move(file)), header_(header) {}
  std::int64_t Size() const override { return file_->Size() - header_; }
  std::string Read(std::int64_t offset, std::size_t n) const override {
    return offset < 0 ? std::string() : file_->Read(header_ + offset, n);
  }

 private:
  std::shared_ptr<const ByteSource> file_;
  std::int64_t header_;
};

// Where "%PDF-" and the version after it ("1.4") begin within the first 1,024 bytes of the
// source; -1 when they do not.
std::int64_t FindHeader(const ByteSource& source);

// One entry of a source's cross-reference table, by object number.
struct SourceXrefEntry {
  std::int16_t kind = 0;  // 0 none or free, 1 at offset in the file, 2 in an object stream
  bool seen = false;      // listed by a section already read (the newest section wins)
  std::int32_t generation = 0;
  std::int32_t streamObject = 0;  // kind 2: the object stream
  std::int32_t streamIndex = 0;   // kind 2: index within it
  std::int64_t offset = 0;        // kind 1
  std::int32_t outputNumber = 0;  // number of the object's copy in the output (0: not copied)
};

// An object stream once unpacked: its decoded data and where each object starts in it.
struct ObjectStreamCache {
  std::string streamText;
  std::vector<std::size_t> objectOffsets;  // count + 1 entries, the last one the data size
  std::int32_t count = 0;
  bool loaded = false;  // false while loading or after a failure
};

// One object as read from the source.
struct SourceObject {
  std::int32_t number = 0;  // the number in the object's header (0 for one from a stream)
  std::string text;         // the value's bytes as in the file (a dictionary, an array ...)
  std::string type;         // /Type without its slash
  bool isStream = false;
  std::string data;         // the stream's bytes, undecoded
  std::string filter;       // the /Filter value text ("" when none)
  std::string decodeParms;  // the /DecodeParms value text ("" when none)
  std::size_t decodedLength = 0;  // the /DL value: the decoded size as the file gives it (0: none)
};

struct ReaderError {
  ErrorNumber number = ErrorNumber::kInvalidFileFormat;
  std::string description;
};

// Decodes stream data through its filter chain: FlateDecode (with PNG and TIFF predictors),
// ASCIIHexDecode, ASCII85Decode and RunLengthDecode, in their long or short names, alone
// or in an array with one /DecodeParms each. False (with an Italian reason) for another
// filter, for damaged data, or for output beyond maxOutput bytes. `sizeHint` (the stream's
// /DL, 0 for none) sizes the output of the last filter; it is a hint only, never trusted
// beyond what the data can expand to. With checksumRequired, a FlateDecode whose Adler-32
// trailer differs from the data decoded is damaged data too (a missing trailer is not).
bool DecodeStreamData(std::string_view data, std::string_view filter, std::string_view decodeParms,
                      std::string& out, std::string& why,
                      std::size_t maxOutput = std::size_t(1) << 30, std::size_t sizeHint = 0,
                      bool checksumRequired = false);

class SourceReader {
 public:
  SourceReader(const ByteSource& source, std::vector<SourceXrefEntry>& xref,
               std::unordered_map<std::int32_t, ObjectStreamCache>& objectStreams);

  // Offset given by the last "startxref" in the last 1,024 bytes; -1 when there is none.
  std::int64_t FindStartXref() const;
  // Reads the section at offset and every older one it leads to (/XRefStm, /Prev). Fills
  // root and info from the newest trailer that names them (a value already non-zero
  // stays), sets encrypted when a trailer has /Encrypt. False when a section is damaged.
  bool ReadXref(std::int64_t offset, std::int32_t& root, std::int32_t& info, bool& encrypted);
  // Fetches an object by number, or (number 0) the object at filePosition. False when the
  // object does not exist or cannot be read; the stream data only when streamWanted.
  bool ReadObject(std::int32_t number, SourceObject& out, bool streamWanted,
                  std::int64_t filePosition = 0);
  // The text of an object (empty when it does not exist).
  std::string ObjectText(std::int32_t number);
  // Unpacks an object stream unless that is done; false when it cannot be.
  bool LoadObjectStream(std::int32_t number);
  // A cursor on text whose references resolve through this reader.
  SourceCursor NewCursor(std::string text);

  const std::vector<ReaderError>& Errors() const { return errors_; }
  void Fail(ErrorNumber number, std::string description);

  static constexpr std::int32_t kMaxObjects = 1 << 21;

 private:
  bool ReadClassicSection(std::int64_t offset, std::int32_t& root, std::int32_t& info,
                          bool& encrypted, std::int64_t& prev);
  bool ReadStreamSection(std::int64_t offset, std::int32_t& root, std::int32_t& info,
                         bool& encrypted, std::int64_t& prev);
  void TrailerValues(const std::string& dictionary, std::int32_t& root, std::int32_t& info,
                     bool& encrypted, std::int64_t& prev, std::int64_t* xrefStm);
  SourceXrefEntry* EntryToSet(std::int64_t number);

  // The steps of ReadObject. An object kept in an object stream; an object at an offset,
  // parsed from a window of the file that grows until the value and the keyword after it
  // fit; the stream entries of its dictionary (the /Length, -1 when none is usable); the
  // stream's bytes by that length, or up to "endstream" when it has none.
  struct ObjectWindow {
    std::string text;  // the bytes from the object's offset
    std::size_t bodyBegin = 0, bodyEnd = 0;
    std::size_t dataStart = std::string::npos;  // the stream's first byte; npos: no stream
  };
  bool ReadStreamedObject(const SourceXrefEntry& e, SourceObject& out);
  bool ParseObjectAt(std::int32_t number, std::int64_t offset, SourceObject& out, ObjectWindow& w);
  std::int64_t ReadStreamDictionary(SourceCursor& c, SourceObject& out);
  bool ReadStreamData(std::int32_t number, std::int64_t start, std::int64_t length, SourceObject& out);
  bool ScanToEndstream(std::int32_t number, std::int64_t start, SourceObject& out);

  const ByteSource& source_;
  std::vector<SourceXrefEntry>& xref_;
  std::unordered_map<std::int32_t, ObjectStreamCache>& objectStreams_;
  std::vector<ReaderError> errors_;
  int depth_ = 0;  // nested object reads (a /Length by reference, an object stream)
};

}  // namespace pdf::reader
