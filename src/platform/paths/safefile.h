#pragma once
// Safe access to the files below the data root. Every file the program reads or writes
// under <root>/drive_x goes through these functions:
//
//  - The path is walked one component at a time from the drive folder, each folder opened
//    with O_NOFOLLOW relative to the one before, with the same case-insensitive matching as
//    HostPath. No symbolic link below the drive folder is followed, neither a folder on
//    the way nor the file itself: such a path fails with ELOOP, and nothing outside the
//    drive folder is read, written or created. (The root and the drive folder themselves
//    are where the user put them and may be links.)
//  - Only regular files are opened. A folder fails with EISDIR; a FIFO, a device or a
//    socket with ENODEV. They are opened non-blocking and checked before use, so a FIFO
//    planted at a file's name is refused at once instead of being waited on.
//  - An output file that replaces a target (OutputFile) is written under a temporary name
//    created exclusively (O_EXCL) with a random part, in the target's folder; Commit syncs
//    it, renames it over the target and syncs the folder. Until then the target is as it
//    was, and an output abandoned (or destroyed uncommitted) leaves nothing behind. The
//    output holds a lock (flock) on its temporary file while it lives, so the clean-up of
//    temporary files that killed runs left (RemoveLeftTemporaryFiles) never takes one that
//    a live run, of this program or of another instance, is writing.
//
// Errors are errno values: ENOENT the file is missing; ENOTDIR a folder of the path is
// missing or is not a folder; ELOOP a symbolic link on the way or at the name; EISDIR the
// name is a folder; ENODEV another kind of entry; EINVAL an empty path, a path that names
// the drive folder itself, or one with a zero byte; anything else as the host reported it.
//
// Typical use:
//   platform::File in = platform::OpenForRead("C:\\tevo\\codprod.ute");
//   if (!in) return Fail(in.Error());
//   ::pread(in.Descriptor(), ...);                 // closed when `in` goes
//
//   platform::OutputFile out("C:\\tevo\\dcu.dat");  // the temporary file, created now
//   if (!out || !out.Write(bytes) || !out.Commit()) return Fail(out.Error());
//   // an early return before Commit removes the temporary file; the target stays as it was
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A move-only owner of an open file descriptor, or of the errno of a failed open.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  static File FromDescriptor(int fd) { return File(fd, 0); }
  static File Failed(int error) { return File(-1, error); }

  explicit operator bool() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  int Error() const { return error_; }  // 0 while open

  int Release();  // hands the descriptor over; the caller closes it
  void Close();

 private:
  File(int fd, int error) : fd_(fd), error_(error) {}
  int fd_ = -1;
  int error_ = 0;
};

// Opens an existing regular file for reading (O_RDONLY). A missing file is not created.
File OpenForRead(std::string_view systemPath);

// Opens a regular file for reading and writing (O_RDWR); with `create`, a missing file is
// created (mode 0666 less the umask). Writing refused by the host (EACCES, EROFS) is
// reported as such; the caller may then fall back to OpenForRead.
File OpenForUpdate(std::string_view systemPath, bool create);

// Creates a new, empty regular file for reading and writing, exclusively (O_EXCL): when
// any entry already has the name (a file another writer created first, a link, a
// folder), nothing is touched and the call fails with EEXIST.
File CreateNewFile(std::string_view systemPath);

// What is at a system path, by the walk's rules (no link followed below the drive
// folder): whether any entry has the name, a link or a folder included. A path whose
// folders cannot be walked (missing, or a link on the way) has none.
bool EntryExists(std::string_view systemPath);

// Whether a regular file is at a system path by the same rules: reached without a link
// below the drive folder, the file itself no link either (so never one that leads out of
// the drive folder), as OpenForRead would open it.
bool RegularFileExists(std::string_view systemPath);

// Reads a whole regular file, at most `limit` bytes of it. False with *error set when it
// cannot be opened or read.
bool ReadWholeFile(std::string_view systemPath, std::string& bytes, int* error = nullptr,
                   std::size_t limit = std::size_t(64) << 20);
// The same for a file that is open already (read from its start).
bool ReadWholeFile(const File& file, std::string& bytes, int* error = nullptr,
                   std::size_t limit = std::size_t(64) << 20);

// Which file a descriptor or a name leads to: two lead to the same file when their device
// and inode agree, whatever the names. A file deleted and created again under its name is
// another file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file open on `fd`; nothing when the host cannot say.
std::optional<FileIdentity> IdentityOf(int fd);

// Whether the file open on `fd` is still the file at the system path (same device and
// inode), so that a record written to it reaches the file other programs read. False when
// another program has replaced the file by a rename or removed it (*error ESTALE), or when
// the path no longer leads to a regular file (*error as the walk reports it).
bool IsFileAtPath(int fd, std::string_view systemPath, int* error = nullptr);

// Removes the temporary files that killed runs left in the folder a system path names:
// names of the output files' pattern (a hidden name, a dot, ten letters or digits, ".tmp")
// on regular files that no live output holds locked. Returns how many were removed.
int RemoveLeftTemporaryFiles(std::string_view systemFolder);

// Files the user chooses outside the data root (an invoice, a font, an image, an
// attachment): only a regular file, opened without waiting on a FIFO or a device, and no
// larger than `limit` bytes (EFBIG). Errors as for the files below the root: ENOENT,
// ENOTDIR, EISDIR, ENODEV, EFBIG, or the host's own.
File OpenHostFile(const std::filesystem::path& hostPath, std::size_t limit = std::size_t(256) << 20);
bool ReadHostFile(const std::filesystem::path& hostPath, std::string& bytes, int* error = nullptr,
                  std::size_t limit = std::size_t(256) << 20);

// Creates the folder a system path names (such as "C:\tevo\tabcom") and the folders on
// the way to it, walking with the same checks: a link on the way fails with ELOOP and
// nothing is created behind it. An existing folder is no error.
bool CreateFolders(std::string_view systemPath, int* error = nullptr);

// Removes a file (a link at the name is removed itself, never what it points to). A
// missing file is no error; a folder is not removed (EISDIR).
bool RemoveFile(std::string_view systemPath, int* error = nullptr);

// An output file that replaces its target only when it is complete.
class OutputFile {
 public:
  OutputFile() = default;
  // Creates the temporary file beside the target named by the system path. The target's
  // folder must exist; a target that exists and is not a regular file (a link, a folder,
  // a FIFO) fails at once. Check with operator bool / Error().
  explicit OutputFile(std::string_view systemPath);
  // The same for a host path. Below <root>/drive_x the walk and its checks are those of
  // system paths (without case matching); elsewhere the folder is opened as the host
  // names it, and the temporary name, the target check and the commit are the same.
  static OutputFile ForHostPath(const std::filesystem::path& hostPath);

  ~OutputFile();  // abandons an output that was not committed
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int Error() const { return error_; }
  // The temporary file, open for reading and writing; valid until Commit or Abandon.
  // Positioned writes (pwrite) and fdopen(dup(fd)) are fine; do not close it.
  int Descriptor() const { return fd_; }
  // The temporary file's host name within the target's folder (for tests and messages).
  const std::string& TemporaryName() const { return tempName_; }

  bool Write(std::string_view bytes);  // appends at the file offset; false sets Error()
  // Gives the file the permission bits of the target it replaces, syncs it, renames it
  // over the target (refused if the target has meanwhile become a link or anything but a
  // regular file), syncs the folder, closes. False sets Error(); before the rename it
  // removes the temporary file and the target is as it was, after it (the folder sync
  // failed) Replaced() is true: the new file is in place but may not last a power cut.
  bool Commit();
  // For a file that must not replace anything: syncs it and gives it the target's name
  // only when no entry has that name (a rename that never replaces), then syncs the folder.
  // When another writer created the target first, fails with EEXIST and leaves that file
  // as it is. On any failure the temporary file is removed and no file has the name.
  bool CommitNew();
  bool Replaced() const { return replaced_; }
  void Abandon();  // removes the temporary file; the target stays as it was

 private:
  void Open(int dirFd, std::string name);
  void CloseAll();
  int dirFd_ = -1;
  int fd_ = -1;
  int error_ = 0;
  bool replaced_ = false;
  std::string targetName_;
  std::string tempName_;
};

// Tests: the random parts that the next temporary names take, in order; the last one is
// then used for every later name until the list is set again (an empty list restores
// random parts). Lets a test plant something at the names an output will try.
void SetTemporaryNamePartsForTesting(std::initializer_list<std::string_view> parts);

}  // namespace platform
