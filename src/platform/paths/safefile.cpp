// Files below the data root, opened by walking from the drive folder with O_NOFOLLOW.
#include "platform/paths/safefile.h"

#include <dirent.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/paths/paths.h"
#include "platform/paths/paths_internal.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The errno for an entry that exists but is not a regular file.
int NotRegularError(mode_t mode) {
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return ENODEV;
}

// The entry of the folder `dirFd` whose name equals `component` without regard to case:
// the exact spelling when any entry has it, else the first match in name order, else the
// component itself (a name to create). The same choice as HostPath makes.
std::string MatchAt(int dirFd, const std::string& component) {
  const std::string hostName = Cp1252ToUtf8(component);
  struct stat st {};
  if (::fstatat(dirFd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return hostName;
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return hostName;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return hostName;
  }
  const std::string wanted = detail::FoldName(component);
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (detail::HostNameMatches(name, wanted) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return best.empty() ? hostName : best;
}

// Opens one folder below `dirFd` without following a link. A missing entry or one that
// is not a folder is ENOTDIR (a folder of the path is missing), a link ELOOP.
int OpenFolderAt(int dirFd, const std::string& name, int& error) {
  int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A folder that may be searched but not listed is still a way through.
  if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  error = errno;
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    error = ELOOP;
  } else if (error == ENOENT) {
    error = ENOTDIR;
  }
  return -1;
}

// The folders of a walk from the drive folder: the descriptor of the last one reached.
struct Walk {
  int dirFd = -1;
  int error = 0;
  std::string name;  // the last component's host name (matched), for the entry itself
  ~Walk() { CloseFd(dirFd); }
};

int OpenDriveFolder(char drive, int& error) {
  const fs::path folder = MovaraRoot() / (std::string("drive_") + drive);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = errno == ENOENT ? ENOTDIR : errno;
  return fd;
}

// Walks from the drive folder through the first `count` components, matching their case
// or not; with `create`, a missing drive folder or component is made on the way.
void WalkFolders(Walk& walk, char drive, const std::vector<std::string>& parts, std::size_t count, bool matchCase,
                 bool create) {
  walk.dirFd = OpenDriveFolder(drive, walk.error);
  if (walk.dirFd < 0) {
    // Creating the tree of drive C: may need its drive folder first; the root is the user's.
    if (!create) return;
    std::error_code ec;
    fs::create_directories(MovaraRoot() / (std::string("drive_") + drive), ec);
    walk.error = 0;
    walk.dirFd = OpenDriveFolder(drive, walk.error);
    if (walk.dirFd < 0) return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = matchCase ? MatchAt(walk.dirFd, parts[i]) : parts[i];
    if (create && ::mkdirat(walk.dirFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
      walk.error = errno;
      CloseFd(walk.dirFd);
      return;
    }
    const int next = OpenFolderAt(walk.dirFd, name, walk.error);
    CloseFd(walk.dirFd);
    if (next < 0) return;
    walk.dirFd = next;
  }
}

// Walks to the folder holding the file a system path names, and matches the file's name.
void WalkToParent(Walk& walk, std::string_view systemPath) {
  if (systemPath.find('\0') != std::string_view::npos) {
    walk.error = EINVAL;
    return;
  }
  const detail::SystemPathParts split = detail::SplitSystemPath(systemPath);
  if (split.parts.empty()) {  // the drive folder itself (or an empty path)
    walk.error = EINVAL;
    return;
  }
  WalkFolders(walk, split.drive, split.parts, split.parts.size() - 1, true, false);
  if (walk.dirFd >= 0) walk.name = MatchAt(walk.dirFd, split.parts.back());
}

// Opens a regular file in `dirFd` without following a link and without waiting on a FIFO
// or a device.
File OpenRegularAt(int dirFd, const std::string& name, int access, bool create) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    return File::Failed(NotRegularError(st.st_mode));
  }
  int flags = access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  const int fd = ::openat(dirFd, name.c_str(), flags, 0666);
  if (fd < 0) return File::Failed(errno == ENXIO ? ENODEV : errno);
  File file = File::FromDescriptor(fd);
  if (::fstat(fd, &st) != 0) return File::Failed(errno);
  if (!S_ISREG(st.st_mode)) return File::Failed(NotRegularError(st.st_mode));
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return File::Failed(errno);
  return file;
}

File OpenFile(std::string_view systemPath, int access, bool create) {
  Walk walk;
  WalkToParent(walk, systemPath);
  if (walk.dirFd < 0) return File::Failed(walk.error);
  return OpenRegularAt(walk.dirFd, walk.name, access, create);
}

// The random part of a temporary name: ten letters and digits, or the parts a test set.
std::mutex namePartsMutex;
std::vector<std::string> testNameParts;
std::size_t nextTestNamePart = 0;

std::string RandomPart() {
  {
    std::lock_guard<std::mutex> lock(namePartsMutex);
    if (!testNameParts.empty()) {
      const std::string& part = testNameParts[std::min(nextTestNamePart, testNameParts.size() - 1)];
      ++nextTestNamePart;
      return part;
    }
  }
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[10] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string part;
  for (unsigned char b : bytes) part += kAlphabet[b % 36];
  return part;
}

// A hidden name beside the target; a long target name is cut so the whole stays within
// the host's name limit.
constexpr std::size_t kKeptTargetName = 200;
constexpr std::size_t kRandomPartSize = 10;

std::string TemporaryNameFor(const std::string& target) {
  return "." + target.substr(0, kKeptTargetName) + "." + RandomPart() + ".tmp";
}

// The target part of a name of the temporary pattern, or nothing for any other name.
std::optional<std::string_view> TemporaryTarget(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 3 + kRandomPartSize + kEnd.size() || name.front() != '.') return std::nullopt;
  if (name.substr(name.size() - kEnd.size()) != kEnd) return std::nullopt;
  const std::size_t partAt = name.size() - kEnd.size() - kRandomPartSize;
  if (name[partAt - 1] != '.') return std::nullopt;
  for (char c : name.substr(partAt, kRandomPartSize)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return std::nullopt;
  }
  return name.substr(1, partAt - 2);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of the pattern in `dirFd` (only those for `target` when it is
// given) that no live output holds locked. An output locks its file before it writes and
// checks that its name still leads to it, so a file taken here was never one being written.
int RemoveLeftAt(int dirFd, const std::string* target) {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return 0;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return 0;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<std::string_view> of = TemporaryTarget(entry->d_name);
    if (of && (target == nullptr || *of == std::string_view(*target).substr(0, kKeptTargetName))) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : names) {
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named) &&
        ::unlinkat(dirFd, name.c_str(), 0) == 0) {
      ++removed;
    }
    CloseFd(fd);
  }
  return removed;
}

// Reads what is left of `fd` from offset 0, at most `limit` bytes; with `overLimitFails`,
// a file longer than that fails with EFBIG instead of reading short.
int ReadAllAt(int fd, std::string& bytes, std::size_t limit, bool overLimitFails) {
  bytes.clear();
  char buffer[1 << 14];
  for (;;) {
    const std::size_t room = limit - bytes.size();
    const std::size_t want = overLimitFails ? sizeof buffer : std::min(sizeof buffer, room);
    if (want == 0) return 0;
    const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (static_cast<std::size_t>(n) > room) return bytes.clear(), EFBIG;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
  }
  return *this;
}

int File::Release() { return std::exchange(fd_, -1); }

void File::Close() { CloseFd(fd_); }

File OpenForRead(std::string_view systemPath) { return OpenFile(systemPath, O_RDONLY, false); }

File OpenForUpdate(std::string_view systemPath, bool create) { return OpenFile(systemPath, O_RDWR, create); }

File CreateNewFile(std::string_view systemPath) {
  Walk walk;
  WalkToParent(walk, systemPath);
  if (walk.dirFd < 0) return File::Failed(walk.error);
  const int fd = ::openat(walk.dirFd, walk.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          0666);
  if (fd < 0) return File::Failed(errno);
  return File::FromDescriptor(fd);
}

bool EntryExists(std::string_view systemPath) {
  Walk walk;
  WalkToParent(walk, systemPath);
  if (walk.dirFd < 0) return false;
  struct stat st {};
  return ::fstatat(walk.dirFd, walk.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RegularFileExists(std::string_view systemPath) {
  Walk walk;
  WalkToParent(walk, systemPath);
  if (walk.dirFd < 0) return false;
  struct stat st {};
  return ::fstatat(walk.dirFd, walk.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(std::string_view systemPath, std::string& bytes, int* error, std::size_t limit) {
  return ReadWholeFile(OpenForRead(systemPath), bytes, error, limit);
}

bool ReadWholeFile(const File& file, std::string& bytes, int* error, std::size_t limit) {
  bytes.clear();
  const int failure = file ? ReadAllAt(file.Descriptor(), bytes, limit, false) : file.Error();
  if (error) *error = failure;
  return failure == 0;
}

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsFileAtPath(int fd, std::string_view systemPath, int* error) {
  int failure = 0;
  struct stat held {}, named {};
  Walk walk;
  WalkToParent(walk, systemPath);
  if (::fstat(fd, &held) != 0) {
    failure = errno;
  } else if (walk.dirFd < 0) {
    failure = walk.error;
  } else if (::fstatat(walk.dirFd, walk.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    failure = errno;
  } else if (!S_ISREG(named.st_mode)) {
    failure = NotRegularError(named.st_mode);
  } else if (!SameFile(held, named)) {
    failure = ESTALE;
  }
  if (error) *error = failure;
  return failure == 0;
}

int RemoveLeftTemporaryFiles(std::string_view systemFolder) {
  if (systemFolder.find('\0') != std::string_view::npos) return 0;
  const detail::SystemPathParts split = detail::SplitSystemPath(systemFolder);
  Walk walk;
  WalkFolders(walk, split.drive, split.parts, split.parts.size(), true, false);
  return walk.dirFd < 0 ? 0 : RemoveLeftAt(walk.dirFd, nullptr);
}

File OpenHostFile(const fs::path& hostPath, std::size_t limit) {
  if (hostPath.empty() || hostPath.native().find('\0') != std::string::npos) return File::Failed(EINVAL);
  // Non-blocking, so that a FIFO at the name is refused instead of waited on; the kind of
  // file is then checked on the open descriptor itself.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return File::Failed(errno == ENXIO ? ENODEV : errno);
  File file = File::FromDescriptor(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return File::Failed(errno);
  if (!S_ISREG(st.st_mode)) return File::Failed(NotRegularError(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > limit) return File::Failed(EFBIG);
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return File::Failed(errno);
  return file;
}

bool ReadHostFile(const fs::path& hostPath, std::string& bytes, int* error, std::size_t limit) {
  bytes.clear();
  const File file = OpenHostFile(hostPath, limit);
  // A file that grows past the limit while it is read is refused too.
  const int failure = file ? ReadAllAt(file.Descriptor(), bytes, limit, true) : file.Error();
  if (failure != 0) bytes.clear();
  if (error) *error = failure;
  return failure == 0;
}

bool CreateFolders(std::string_view systemPath, int* error) {
  int failure = 0;
  if (systemPath.find('\0') != std::string_view::npos) {
    failure = EINVAL;
  } else {
    const detail::SystemPathParts split = detail::SplitSystemPath(systemPath);
    Walk walk;
    WalkFolders(walk, split.drive, split.parts, split.parts.size(), true, true);
    failure = walk.dirFd < 0 ? walk.error : 0;
  }
  if (error) *error = failure;
  return failure == 0;
}

bool RemoveFile(std::string_view systemPath, int* error) {
  Walk walk;
  WalkToParent(walk, systemPath);
  int failure = walk.dirFd < 0 ? walk.error : 0;
  // A folder of the path that is not there holds no file either.
  if (failure == ENOTDIR) failure = 0;
  if (walk.dirFd >= 0) {
    struct stat st {};
    if (::fstatat(walk.dirFd, walk.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      failure = errno == ENOENT ? 0 : errno;
    } else if (S_ISDIR(st.st_mode)) {
      failure = EISDIR;
    } else if (::unlinkat(walk.dirFd, walk.name.c_str(), 0) != 0 && errno != ENOENT) {
      failure = errno;
    }
  }
  if (error) *error = failure;
  return failure == 0;
}

OutputFile::OutputFile(std::string_view systemPath) {
  Walk walk;
  WalkToParent(walk, systemPath);
  if (walk.dirFd < 0) {
    error_ = walk.error;
    return;
  }
  Open(std::exchange(walk.dirFd, -1), walk.name);
}

OutputFile OutputFile::ForHostPath(const fs::path& hostPath) {
  OutputFile out;
  std::error_code ec;
  const fs::path target = fs::absolute(hostPath, ec).lexically_normal();
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == ".." || target.native().find('\0') != std::string::npos) {
    out.error_ = EINVAL;
    return out;
  }
  // Below a drive folder: the same walk as for system paths, names as the host spells them.
  const fs::path root = fs::absolute(MovaraRoot(), ec).lexically_normal();
  const fs::path relative = target.lexically_relative(root);
  const std::string first = relative.empty() ? std::string() : relative.begin()->string();
  if (first.size() == 7 && first.rfind("drive_", 0) == 0 && std::distance(relative.begin(), relative.end()) >= 2) {
    std::vector<std::string> parts;
    for (auto it = std::next(relative.begin()); it != relative.end(); ++it) parts.push_back(it->string());
    Walk walk;
    WalkFolders(walk, relative.begin()->string()[6], parts, parts.size() - 1, false, false);
    if (walk.dirFd < 0) {
      out.error_ = walk.error;
      return out;
    }
    out.Open(std::exchange(walk.dirFd, -1), name);
    return out;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    out.error_ = errno == ENOENT ? ENOTDIR : errno;
    return out;
  }
  out.Open(dirFd, name);
  return out;
}

void OutputFile::Open(int dirFd, std::string name) {
  dirFd_ = dirFd;
  targetName_ = std::move(name);
  struct stat st {};
  const bool targetExists = ::fstatat(dirFd_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (targetExists && !S_ISREG(st.st_mode)) {
    error_ = NotRegularError(st.st_mode);
    CloseAll();
    return;
  }
  // What earlier runs for the same target left when they were killed.
  RemoveLeftAt(dirFd_, &targetName_);
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string temp = TemporaryNameFor(targetName_);
    fd_ = ::openat(dirFd_, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = errno;
      if (error_ != EEXIST) break;
      continue;
    }
    // Locked for as long as the output lives. A clean-up that took the file between its
    // creation and the lock has removed it: the name no longer leads here, and another
    // name is tried.
    struct stat held {}, named {};
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::fstat(fd_, &held) == 0 && ::fstatat(dirFd_, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named)) {
      // No wider access while it is written than the file it will replace gives.
      if (targetExists) ::fchmod(fd_, (st.st_mode & 0777) | S_IRUSR | S_IWUSR);
      tempName_ = std::move(temp);
      error_ = 0;
      return;
    }
    error_ = EEXIST;
    CloseFd(fd_);
  }
  CloseAll();
}

OutputFile::~OutputFile() { Abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : dirFd_(std::exchange(other.dirFd_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      replaced_(other.replaced_),
      targetName_(std::move(other.targetName_)),
      tempName_(std::move(other.tempName_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    dirFd_ = std::exchange(other.dirFd_, -1);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    replaced_ = other.replaced_;
    targetName_ = std::move(other.targetName_);
    tempName_ = std::move(other.tempName_);
  }
  return *this;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  struct stat st {};
  const bool targetExists = ::fstatat(dirFd_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (targetExists && !S_ISREG(st.st_mode)) {
    error_ = NotRegularError(st.st_mode);
  } else if (targetExists && ::fchmod(fd_, st.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID)) != 0) {
    // The file that replaces another keeps its permission bits (a read-only print stays so).
    error_ = errno;
  } else if (::fsync(fd_) != 0) {
    error_ = errno;
  } else if (::renameat(dirFd_, tempName_.c_str(), dirFd_, targetName_.c_str()) != 0) {
    error_ = errno;
  } else {
    tempName_.clear();  // it is the target now
    replaced_ = true;
    // The folder's entry makes the new file last; a host that cannot sync a folder
    // (EINVAL) has nothing more to give.
    if (::fsync(dirFd_) != 0 && errno != EINVAL && errno != EBADF) error_ = errno;
    CloseAll();
    return error_ == 0;
  }
  Abandon();
  return false;
}

bool OutputFile::CommitNew() {
  if (fd_ < 0) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  if (::fsync(fd_) != 0) {
    error_ = errno;
    Abandon();
    return false;
  }
  // A rename that refuses to replace; where the host has none, a hard link, which never
  // replaces either, and the temporary name is removed after it.
  bool linked = false;
  if (::renameat2(dirFd_, tempName_.c_str(), dirFd_, targetName_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) {
      error_ = errno;
      Abandon();
      return false;
    }
    if (::linkat(dirFd_, tempName_.c_str(), dirFd_, targetName_.c_str(), 0) != 0) {
      error_ = errno;
      Abandon();
      return false;
    }
    linked = true;
  }
  if (linked) ::unlinkat(dirFd_, tempName_.c_str(), 0);
  tempName_.clear();
  if (::fsync(dirFd_) != 0 && errno != EINVAL && errno != EBADF) {
    // The new name may not last: the file is taken away again, as if never created.
    error_ = errno;
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::fstatat(dirFd_, targetName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named)) {
      ::unlinkat(dirFd_, targetName_.c_str(), 0);
    }
    CloseAll();
    return false;
  }
  replaced_ = true;
  CloseAll();
  return true;
}

void OutputFile::Abandon() {
  if (dirFd_ >= 0 && !tempName_.empty()) ::unlinkat(dirFd_, tempName_.c_str(), 0);
  tempName_.clear();
  CloseAll();
}

void OutputFile::CloseAll() {
  CloseFd(fd_);
  CloseFd(dirFd_);
}

void SetTemporaryNamePartsForTesting(std::initializer_list<std::string_view> parts) {
  std::lock_guard<std::mutex> lock(namePartsMutex);
  testNameParts.assign(parts.begin(), parts.end());
  nextTestNamePart = 0;
}

}  // namespace platform
