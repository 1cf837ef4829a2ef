// Whole-file reads of the files a caller names (fonts, images, attachments), through the
// host-file reader of platform/paths: regular files only, without blocking on special files.
#include "pdf/document/internal/input_file.h"

#include <cerrno>

#include "platform/paths/safefile.h"

namespace pdf::internal {

InputFileResult ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  int error = 0;
  if (platform::ReadHostFile(path, bytes, &error, maxBytes)) return InputFileResult::Read;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return InputFileResult::Missing;
    case EISDIR:
    case ENODEV:
      return InputFileResult::NotARegularFile;
    case EFBIG:
      return InputFileResult::TooLarge;
    default:
      return InputFileResult::ReadFailed;
  }
}

}  // namespace pdf::internal
