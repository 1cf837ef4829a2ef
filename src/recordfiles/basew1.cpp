// The record-file layer on host files: one descriptor per channel, positioned reads and
// writes of fixed-length records.
#include "recordfiles/basew1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"

namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 10;

std::array<int, kLastChannel + 1>& Descriptors() {
  static std::array<int, kLastChannel + 1> fds = [] {
    std::array<int, kLastChannel + 1> a{};
    a.fill(-1);
    return a;
  }();
  return fds;
}

bool ValidChannel(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

// The text of a number as the messages write it: one leading blank.
std::string Number(long long n) { return " " + std::to_string(n); }

std::string CurrentPath() {
  const int ch = Channels().currentChannel;
  return ValidChannel(ch) ? Channels().channelPath[static_cast<std::size_t>(ch)] : std::string();
}

// A name with a zero byte would be cut short by the host and name another file; an empty
// one names no file at all.
bool UsablePath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

void ShowFileError(const std::string& text) {
  platform::MsgBox(platform::Cp1252ToUtf8(text), platform::kOkOnly, "movara");
}

void ShowOpenError(int number) {
  ShowFileError("Errore tipo " + Number(number) + " nell'apertura del  file binario" + CurrentPath());
}

void ShowRecordError(const char* kind, int number) {
  ShowFileError(std::string(kind) + Number(number) + " nel file binario " + CurrentPath() + " al record " +
                Number(Channels().currentRecord));
}

// Error number for a failed open of `host`.
int OpenErrorNumber(int err, const std::filesystem::path& host) {
  switch (err) {
    case ENOENT: {
      std::error_code ec;
      return std::filesystem::is_directory(host.parent_path(), ec) ? kErrFileNotFound : kErrPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    default:
      return kErrAccess;
  }
}

int TransferErrorNumber(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    case EBADF:
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrAccess;
    default:
      return kErrDeviceIo;
  }
}

// Opens the current channel's file read/write (read-only when writing is refused).
bool OpenCurrent(bool create) {
  const int ch = Channels().currentChannel;
  if (!ValidChannel(ch)) {
    ShowOpenError(kErrBadChannel);
    return false;
  }
  CloseChannel(ch);
  if (!UsablePath(CurrentPath())) {
    ShowOpenError(kErrBadChannel);
    return false;
  }
  const std::filesystem::path host = platform::HostPath(CurrentPath());
  int flags = O_RDWR | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      ShowOpenError(kErrAccess);
      return false;
    }
    Descriptors()[static_cast<std::size_t>(ch)] = fd;
    return true;
  }
  ShowOpenError(OpenErrorNumber(errno, host));
  return false;
}

// Checks what a read or a write needs and finds the record's byte offset. A channel
// without a file fails twice, positioning and transfer, each with its own box.
bool RecordOffset(const char* kind, int& fd, off_t& offset, long& length) {
  const ChannelAreas& c = Channels();
  const int ch = c.currentChannel;
  if (!ValidChannel(ch) || Descriptors()[static_cast<std::size_t>(ch)] < 0) {
    ShowRecordError(kind, kErrBadChannel);
    ShowRecordError(kind, kErrBadChannel);
    return false;
  }
  length = c.channelRecordLength[static_cast<std::size_t>(ch)];
  if (length < 1) {
    ShowRecordError(kind, kErrBadRecordLength);
    return false;
  }
  if (c.currentRecord < 1 || c.currentRecord - 1 > std::numeric_limits<off_t>::max() / length - 1) {
    ShowRecordError(kind, kErrBadRecordNumber);
    return false;
  }
  fd = Descriptors()[static_cast<std::size_t>(ch)];
  offset = static_cast<off_t>(c.currentRecord - 1) * length;
  return true;
}

constexpr const char* kReadText = "Errore di lettura tipo ";
constexpr const char* kWriteText = "Errore di scrittura tipo ";

}  // namespace

bool OpenChannel() { return OpenCurrent(true); }

bool OpenChannelForRead() { return OpenCurrent(false); }

bool CreateChannelFile() {
  const int ch = Channels().currentChannel;
  if (!ValidChannel(ch)) {
    ShowFileError("Errore tipo " + Number(kErrBadChannel) + " nella creazione del file ");
    return false;
  }
  CloseChannel(ch);
  if (!UsablePath(CurrentPath())) {
    ShowFileError("Errore tipo " + Number(kErrBadChannel) + " nella creazione del file ");
    return false;
  }
  const std::filesystem::path host = platform::HostPath(CurrentPath());
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    ShowFileError("Errore tipo " + Number(OpenErrorNumber(errno, host)) + " nella creazione del file ");
    return false;
  }
  ::close(fd);
  return true;
}

bool ReadRecord() {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kReadText, fd, offset, length)) return false;
  std::string data(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::pread(fd, data.data() + got, data.size() - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      ShowRecordError(kReadText, errno == EISDIR ? kErrAccess : TransferErrorNumber(errno));
      return false;
    }
    if (n == 0) break;  // the file ends inside or before the record: it reads short
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  Channels().readBuffer[static_cast<std::size_t>(Channels().currentChannel)] = std::move(data);
  return true;
}

bool WriteRecord() {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kWriteText, fd, offset, length)) return false;
  const std::string& buffer = Channels().writeBuffer[static_cast<std::size_t>(Channels().currentChannel)];
  // Never past the record: a longer buffer is cut to the record length.
  const std::size_t size = std::min(buffer.size(), static_cast<std::size_t>(length));
  std::size_t put = 0;
  while (put < size) {
    const ssize_t n = ::pwrite(fd, buffer.data() + put, size - put, offset + static_cast<off_t>(put));
    if (n < 0) {
      if (errno == EINTR) continue;
      ShowRecordError(kWriteText, TransferErrorNumber(errno));
      return false;
    }
    if (n == 0) {  // the device takes nothing more: report it rather than try for ever
      ShowRecordError(kWriteText, kErrDiskFull);
      return false;
    }
    put += static_cast<std::size_t>(n);
  }
  return true;
}

void CloseChannel(int channel) {
  if (!ValidChannel(channel)) return;
  int& fd = Descriptors()[static_cast<std::size_t>(channel)];
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void CloseAllChannels() {
  for (int ch = kFirstChannel; ch <= kLastChannel; ++ch) CloseChannel(ch);
}

bool IsChannelOpen(int channel) {
  return ValidChannel(channel) && Descriptors()[static_cast<std::size_t>(channel)] >= 0;
}

namespace {
void Confirm(const char* title) {
  const int answer =
      platform::MsgBox("Conferma ", platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton1, title);
  Answers().confirmAnswer = answer == platform::kAnswerYes ? platform::kAnswerYes : platform::kAnswerNo;
}
}  // namespace

void ConfirmDelete() { Confirm("Cancella dati"); }

void ConfirmChange() { Confirm("Modifica dei dati"); }

void RoundToCents() {
  double& v = Answers().roundValue;
  v = v * 1000;
  v = std::floor(v + 0.499);
  v = v / 1000;
  v = v * 100;
  v = std::floor(v + 0.499);
  v = v / 100;
}

std::string CuArchivePath(std::string_view prefix) {
  const ContextAreas& c = Context();
  std::string path = c.dataDrive;
  path += "\\tevo\\brask\\";
  path += c.taxYear;
  path += "\\DATI\\";
  path += prefix;
  path += c.currentCuCode;
  path += c.archiveExtension;
  return path;
}

void SetChannel(int channel, std::string_view path, int recordLength) {
  ChannelAreas& c = Channels();
  c.currentChannel = channel;
  if (!ValidChannel(channel)) return;
  c.channelPath[static_cast<std::size_t>(channel)] = std::string(path);
  c.channelRecordLength[static_cast<std::size_t>(channel)] = static_cast<std::int16_t>(recordLength);
}
