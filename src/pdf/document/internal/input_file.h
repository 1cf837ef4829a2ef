#pragma once
// Files the writer reads whole (fonts, images, attachments), through the host-file reader
// of platform/paths: only regular files are opened, and nothing waits on a FIFO or a device.
#include <cstddef>
#include <string>

namespace pdf::internal {

enum class InputFileResult { Read, Missing, NotARegularFile, ReadFailed, TooLarge };

// Reads the whole file into bytes. A path that names a folder, a FIFO, a device or a socket
// is refused without being waited on; so is a file above maxBytes.
InputFileResult ReadRegularFile(const std::string& path, std::string& bytes,
                                std::size_t maxBytes = 0x7FFFFFFF);

}  // namespace pdf::internal
