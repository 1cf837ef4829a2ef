#pragma once
// The output file of the document: written under an exclusively created temporary name beside
// its target and renamed over it only when the document ends. Everything that opens, writes,
// finishes or discards the file is in output_file.cpp (OpenOutput, WriteRaw, FinishOutput,
// CloseOutput), so a change of how files are replaced stays in that one file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/paths/safefile.h"

namespace pdf::internal {

struct OutputFileState {
  std::FILE* outputFile = nullptr;
  std::string outputPath;     // the path the finished document takes
  std::string workingPath;    // the file being written until EndDoc renames it
  // The working file beside a named target: created exclusively, no link followed below
  // the data root, synced and renamed over the target (its folder synced) at EndDoc.
  platform::OutputFile workingFile;
  bool outputFailed = false;  // a write failed: later writes do nothing, EndDoc refuses
  bool documentFinished = false;
  bool documentBegun = false;  // a document was begun since the last Abort
  std::int64_t bytesWritten = 0;
  std::int64_t finalFileSize = 0;

  bool Writing() const { return outputFile != nullptr; }
};

}  // namespace pdf::internal
