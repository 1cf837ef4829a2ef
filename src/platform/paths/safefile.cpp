// Files below the data root, opened by walking from the drive folder with O_NOFOLLOW.
#include "platform/paths/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <mutex>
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
std::string TemporaryNameFor(const std::string& target) {
  constexpr std::size_t kKeep = 200;
  return "." + target.substr(0, kKeep) + "." + RandomPart() + ".tmp";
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

bool ReadWholeFile(std::string_view systemPath, std::string& bytes, int* error, std::size_t limit) {
  bytes.clear();
  File file = OpenForRead(systemPath);
  int failure = file.Error();
  if (file) {
    char buffer[1 << 14];
    while (bytes.size() < limit) {
      const ssize_t n = ::read(file.Descriptor(), buffer, std::min(sizeof buffer, limit - bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = errno;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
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
  if (::fstatat(dirFd_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    error_ = NotRegularError(st.st_mode);
    CloseAll();
    return;
  }
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string temp = TemporaryNameFor(targetName_);
    fd_ = ::openat(dirFd_, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempName_ = std::move(temp);
      error_ = 0;
      return;
    }
    error_ = errno;
    if (error_ != EEXIST) break;
  }
  CloseAll();
}

OutputFile::~OutputFile() { Abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : dirFd_(std::exchange(other.dirFd_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      targetName_(std::move(other.targetName_)),
      tempName_(std::move(other.tempName_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    dirFd_ = std::exchange(other.dirFd_, -1);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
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
  if (::fsync(fd_) != 0) {
    error_ = errno;
  } else if (::fstatat(dirFd_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    error_ = NotRegularError(st.st_mode);
  } else if (::renameat(dirFd_, tempName_.c_str(), dirFd_, targetName_.c_str()) != 0) {
    error_ = errno;
  } else {
    tempName_.clear();  // it is the target now
    // The folder's entry makes the new file last; a host that cannot sync a folder
    // (EINVAL) has nothing more to give.
    if (::fsync(dirFd_) != 0 && errno != EINVAL && errno != EBADF) error_ = errno;
    CloseAll();
    return error_ == 0;
  }
  Abandon();
  return false;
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
