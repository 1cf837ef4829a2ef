#pragma once
// The error numbers of the PDF writer and its reader. Quire::ErrNumber() returns one of
// these values as a plain number (0: no error); the numbers are those of the run-time errors
// the writer's callers know, so a caller may compare against them.
#include <cstdint>

namespace pdf {

enum class ErrorNumber : std::int32_t {
  kInvalidArgument = 5,        // an argument or call the operation refuses
  kOverflow = 6,               // a number outside the range the operation or the file takes
  kOutOfMemory = 7,            // memory ran out, or a file is too large to be held
  kSubscriptOutOfRange = 9,    // an index, page, cell or item that does not exist; no font chosen
  kDivisionByZero = 11,        // a count that divides is zero (a polygon of no sides)
  kTypeMismatch = 13,          // a value of the wrong form (a colour whose digits are not hex)
  kFileNotFound = 53,          // no such file, or one with no data
  kDeviceIo = 57,              // the device failed a read or write
  kFileAlreadyExists = 58,     // a file that must be new exists already
  kDiskFull = 61,              // a write did not fit, or failed
  kPermissionDenied = 70,      // the file or folder may not be opened as asked
  kPathFileAccess = 75,        // the path names a folder, a link or no regular file
  kPathNotFound = 76,          // a folder of the path does not exist
  kNoDocument = 91,            // the operation needs a document (open, or finished) and there is none
  kInvalidFileFormat = 321,    // a file that does not read as its format, damaged or encrypted
  kNameInUse = 457,            // a name that is taken already
  kInvalidPicture = 481,       // an image that does not decode
};

// The plain number that ErrNumber() reports.
constexpr std::int32_t NumberOf(ErrorNumber e) { return static_cast<std::int32_t>(e); }

}  // namespace pdf
