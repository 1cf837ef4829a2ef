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
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/certset.h"
#include "recordfiles/recordlock.h"

namespace recordfiles {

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

// The output files of channels opened with CreateChannelOutput: the channel's descriptor
// is the output's temporary file until it is committed or the channel closes.
std::array<platform::OutputFile, kLastChannel + 1>& Outputs() {
  static std::array<platform::OutputFile, kLastChannel + 1> outputs;
  return outputs;
}

// The path each channel's file was opened under: a record is written back only while the
// file at that path is still the one the channel holds.
std::array<std::string, kLastChannel + 1>& OpenedPaths() {
  static std::array<std::string, kLastChannel + 1> paths;
  return paths;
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

// Error number for a failed open (errno as the safe file functions report it). A symbolic
// link, a folder or a FIFO at the name, or a link among the folders, is refused access.
int OpenErrorNumber(int err) {
  switch (err) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    default:
      return kErrAccess;
  }
}

int TransferErrorNumber(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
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

// Opens the current channel's file read/write (read-only when writing is refused). With
// `missing`, a file that does not exist shows no box and sets *missing.
bool OpenCurrent(bool create, bool* missing = nullptr) {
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
  // Only a regular file below the drive folder, reached without a symbolic link; one that
  // may not be written is opened for reading only.
  platform::File file = platform::OpenForUpdate(CurrentPath(), create);
  if (!file && (file.Error() == EACCES || file.Error() == EROFS)) file = platform::OpenForRead(CurrentPath());
  if (!file) {
    if (missing && file.Error() == ENOENT) {
      *missing = true;
      return false;
    }
    ShowOpenError(OpenErrorNumber(file.Error()));
    return false;
  }
  Descriptors()[static_cast<std::size_t>(ch)] = file.Release();
  OpenedPaths()[static_cast<std::size_t>(ch)] = CurrentPath();
  return true;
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
  platform::File file = platform::OpenForUpdate(CurrentPath(), true);
  if (!file || ::ftruncate(file.Descriptor(), 0) != 0) {
    const int err = file ? errno : file.Error();
    ShowFileError("Errore tipo " + Number(OpenErrorNumber(err)) + " nella creazione del file ");
    return false;
  }
  return true;
}

bool CreateNewChannelFile(bool* existed, platform::File* created) {
  if (existed) *existed = false;
  const int ch = Channels().currentChannel;
  if (!ValidChannel(ch) || (CloseChannel(ch), !UsablePath(CurrentPath()))) {
    ShowFileError("Errore tipo " + Number(kErrBadChannel) + " nella creazione del file ");
    return false;
  }
  platform::File file = platform::CreateNewFile(CurrentPath());
  if (!file) {
    if (file.Error() == EEXIST) {
      if (existed) *existed = true;
      return false;
    }
    ShowFileError("Errore tipo " + Number(OpenErrorNumber(file.Error())) + " nella creazione del file ");
    return false;
  }
  if (created) *created = std::move(file);
  return true;
}

bool OpenExistingChannel(bool* missing) {
  if (missing) *missing = false;
  return OpenCurrent(false, missing);
}

bool CreateChannelOutput() {
  const int ch = Channels().currentChannel;
  if (!ValidChannel(ch) || (CloseChannel(ch), !UsablePath(CurrentPath()))) {
    ShowFileError("Errore tipo " + Number(kErrBadChannel) + " nella creazione del file ");
    return false;
  }
  platform::OutputFile output(CurrentPath());
  if (!output) {
    ShowFileError("Errore tipo " + Number(OpenErrorNumber(output.Error())) + " nella creazione del file ");
    return false;
  }
  Descriptors()[static_cast<std::size_t>(ch)] = output.Descriptor();
  Outputs()[static_cast<std::size_t>(ch)] = std::move(output);
  return true;
}

namespace {

// The current channel's output, handed over for its commit (the output closes its own
// descriptor); null, with the message, when the channel has none.
platform::OutputFile* OutputToCommit() {
  const int ch = Channels().currentChannel;
  if (!ValidChannel(ch) || !Outputs()[static_cast<std::size_t>(ch)]) {
    ShowFileError("Errore tipo " + Number(kErrBadChannel) + " nella creazione del file ");
    return nullptr;
  }
  Descriptors()[static_cast<std::size_t>(ch)] = -1;
  return &Outputs()[static_cast<std::size_t>(ch)];
}

void ShowCommitError(int err) {
  const bool refused = err == ELOOP || err == EISDIR || err == ENODEV;
  ShowFileError("Errore tipo " + Number(refused ? kErrAccess : TransferErrorNumber(err)) + " nella creazione del file ");
}

}  // namespace

bool CommitChannelOutput(bool* replaced) {
  if (replaced) *replaced = false;
  platform::OutputFile* output = OutputToCommit();
  if (output == nullptr) return false;
  const bool committed = output->Commit();
  const int err = output->Error();
  const bool inPlace = output->Replaced();
  *output = platform::OutputFile();
  if (!committed && inPlace) {
    // The new file has taken the old one's place; only the folder did not confirm it.
    if (replaced) *replaced = true;
    ShowFileError("Errore tipo " + Number(TransferErrorNumber(err)) + " nella conferma del file " + CurrentPath() +
                  ": il nuovo file ha gia' sostituito il precedente, ma la cartella non ne ha confermato la "
                  "registrazione.");
    return false;
  }
  if (!committed) {
    ShowCommitError(err);
    return false;
  }
  return true;
}

bool CommitChannelNewFile(bool* existed) {
  if (existed) *existed = false;
  platform::OutputFile* output = OutputToCommit();
  if (output == nullptr) return false;
  const bool committed = output->CommitNew();
  const int err = output->Error();
  *output = platform::OutputFile();
  if (committed) return true;
  if (err == EEXIST) {
    if (existed) *existed = true;
    return false;
  }
  ShowCommitError(err);
  return false;
}

namespace {

// Reads `length` bytes at `offset` into `data`; a file that ends inside or before them reads
// short. A failed read shows the record layer's message, or with `deferred` keeps its error
// number there for a caller that shows it once its lock is released.
bool ReadAt(int fd, off_t offset, long length, std::string& data, int* deferred = nullptr) {
  data.assign(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::pread(fd, data.data() + got, data.size() - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int number = errno == EISDIR ? kErrAccess : TransferErrorNumber(errno);
      if (deferred) {
        *deferred = number;
      } else {
        ShowRecordError(kReadText, number);
      }
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return true;
}

}  // namespace

bool ReadRecord() {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kReadText, fd, offset, length)) return false;
  std::string data;
  if (!ReadAt(fd, offset, length, data)) return false;
  Channels().readBuffer[static_cast<std::size_t>(Channels().currentChannel)] = std::move(data);
  return true;
}

bool ReadRecords(long count, std::string& records) {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kReadText, fd, offset, length)) return records.clear(), false;
  if (count < 1) return records.clear(), true;
  if (count > std::numeric_limits<long>::max() / length) count = std::numeric_limits<long>::max() / length;
  // A buffer of the block's size already is not filled again before the read.
  records.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(length));
  std::size_t got = 0;
  while (got < records.size()) {
    const ssize_t n = ::pread(fd, records.data() + got, records.size() - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      records.clear();
      ShowRecordError(kReadText, errno == EISDIR ? kErrAccess : TransferErrorNumber(errno));
      return false;
    }
    if (n == 0) break;  // the file ends: the block reads short
    got += static_cast<std::size_t>(n);
  }
  records.resize(got);
  return true;
}

namespace {

// A kept channel writes only into the file that is at its path now: when another program
// has replaced that file (by a rename) or removed it, the record would go into a file no
// one reads any more and the edit would be lost. The write is refused with a box naming
// the file; the file now at the path is not touched. An output's temporary file has no
// other file to be.
bool IsTheOpenedFile(int fd) {
  const std::size_t ch = static_cast<std::size_t>(Channels().currentChannel);
  return Outputs()[ch] || platform::IsFileAtPath(fd, OpenedPaths()[ch]);
}

void ShowReplacedFile() {
  ShowFileError("Il file binario " + OpenedPaths()[static_cast<std::size_t>(Channels().currentChannel)] +
                " e' stato sostituito o rimosso da un altro programma dopo l'apertura: il record " +
                std::to_string(Channels().currentRecord) + " non e' stato scritto. Chiudere e riaprire la pagina.");
}

bool StillTheOpenedFile(int fd) {
  if (IsTheOpenedFile(fd)) return true;
  ShowReplacedFile();
  return false;
}

// What failed while a write held its lock, told once the lock is released, so that no box
// holds up another instance waiting for those bytes: the file replaced, then the read's
// and the write's error numbers.
struct HeldFailures {
  bool replaced = false;
  int read = 0;
  std::vector<int> writes;

  void Show() const {
    if (replaced) ShowReplacedFile();
    if (read != 0) ShowRecordError(kReadText, read);
    for (const int number : writes) ShowRecordError(kWriteText, number);
  }
};

std::function<void()>& BeforeRollback() {
  static std::function<void()> step;
  return step;
}

// The question of a lock that another program holds longer than the wait: the file, and
// what is not written unless the user tries again.
std::string BusyPrompt(bool newRecord) {
  const std::string what =
      newRecord ? std::string("il nuovo record") : "il record " + std::to_string(Channels().currentRecord);
  return WriteBusyPrompt(CurrentPath(), what);
}

// The lock a write of bytes [offset, offset + size) holds, and the file's length under it.
// A write inside the file locks its own bytes. One that lengthens the file locks from
// where the file ends (or from offset, if that is lower) on past the end: two appends of
// this program never interleave, and no append of this program comes between a failed
// write and its rollback. The length is measured again once the lock is held; when the
// file has meanwhile shrunk below what the lock covers, the lock is taken again.
// A lock held by another program is waited for as WaitForRangeLock waits (ECANCELED when
// the user gives up), asking `busyPrompt` (empty: BusyPrompt). A file system that keeps no
// locks (ENOLCK) is written without one.
int LockForWrite(int fd, off_t offset, off_t size, RangeLock& lock, off_t& fileLength,
                 const std::function<std::string()>& busyPrompt = {}) {
  const std::function<std::string()> prompt = busyPrompt ? busyPrompt : [] { return BusyPrompt(false); };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  for (;;) {
    const bool lengthens = offset + size > st.st_size;
    const off_t start = lengthens ? std::min(offset, st.st_size) : offset;
    RangeLock taken =
        WaitForRangeLock(fd, start, lengthens ? RangeLock::kToEnd : size, prompt);
    if (!taken && taken.Error() != ENOLCK) return taken.Error();
    if (::fstat(fd, &st) != 0) return errno;
    const bool nowLengthens = offset + size > st.st_size;
    const off_t nowStart = nowLengthens ? std::min(offset, st.st_size) : offset;
    if (!taken || (start <= nowStart && (lengthens || !nowLengthens))) {
      lock = std::move(taken);
      fileLength = st.st_size;
      return 0;
    }
  }
}

// A lock refused: a descriptor not open for writing, or bytes another holder kept while no
// question could be asked, are refused access.
int LockErrorNumber(int err) { return err == EBADF || err == EAGAIN ? kErrAccess : TransferErrorNumber(err); }

// Writes `size` bytes of `data` at `offset` of `fd` while the caller holds the write's lock
// (LockForWrite); `fileLength` is the file's length under that lock. A write that lengthens
// the file and fails part-way (a full disk, a file-size limit) cuts the file back to its
// old length, so no torn record is left for another program to read; but only when the
// file still ends exactly where this write left it: a writer that takes no lock (another
// program) may have appended after it, and its record stays, while the torn bytes become
// zero bytes again.
// With `deferred`, the write boxes are not shown but their error numbers kept there, for a
// caller that shows them once its lock is released.
bool WriteLocked(int fd, off_t offset, const char* data, std::size_t size, off_t fileLength,
                 std::vector<int>* deferred = nullptr) {
  std::size_t put = 0;
  auto box = [&](int number) {
    if (deferred) {
      deferred->push_back(number);
    } else {
      ShowRecordError(kWriteText, number);
    }
  };
  auto fail = [&](int number) {
    const off_t leftEnd = offset + static_cast<off_t>(put);
    if (leftEnd > fileLength) {
      if (BeforeRollback()) BeforeRollback()();
      struct stat now {};
      if (::fstat(fd, &now) == 0 && now.st_size == leftEnd) {
        if (::ftruncate(fd, fileLength) != 0) box(TransferErrorNumber(errno));
      } else if (now.st_size > leftEnd) {
        // Another writer appended after the torn bytes: they read as a gap again, zero
        // bytes, as if this write had never reached past the old end.
        const off_t from = std::max(offset, fileLength);
        const std::string zeros(static_cast<std::size_t>(leftEnd - from), '\0');
        std::size_t done = 0;
        while (done < zeros.size()) {
          const ssize_t n = ::pwrite(fd, zeros.data() + done, zeros.size() - done, from + static_cast<off_t>(done));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
      }
    }
    box(number);
    return false;
  };
  while (put < size) {
    const ssize_t n = ::pwrite(fd, data + put, size - put, offset + static_cast<off_t>(put));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(TransferErrorNumber(errno));
    }
    if (n == 0) return fail(kErrDiskFull);  // the device takes nothing more: report it rather than try for ever
    put += static_cast<std::size_t>(n);
  }
  return true;
}

// Takes the write's lock (LockForWrite) and checks that the file under it is still the one
// the channel opened; false otherwise, with what failed kept in `failures`. A wait the user
// cancelled has had its box, and nothing more is kept.
bool LockOpenedFile(int fd, off_t offset, off_t size, RangeLock& lock, off_t& fileLength, HeldFailures& failures) {
  if (const int err = LockForWrite(fd, offset, size, lock, fileLength); err != 0) {
    if (err != ECANCELED) failures.writes.push_back(LockErrorNumber(err));
    return false;
  }
  if (IsTheOpenedFile(fd)) return true;
  failures.replaced = true;
  return false;
}

bool WriteAt(int fd, off_t offset, const char* data, std::size_t size) {
  if (size == 0) return StillTheOpenedFile(fd);
  HeldFailures failures;
  bool written = false;
  {
    RangeLock lock;
    off_t fileLength = 0;
    written = LockOpenedFile(fd, offset, static_cast<off_t>(size), lock, fileLength, failures) &&
              WriteLocked(fd, offset, data, size, fileLength, &failures.writes);
  }
  failures.Show();
  return written;
}

}  // namespace

bool WriteRecord() {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kWriteText, fd, offset, length)) return false;
  const std::string& buffer = Channels().writeBuffer[static_cast<std::size_t>(Channels().currentChannel)];
  // Never past the record: a longer buffer is cut to the record length.
  return WriteAt(fd, offset, buffer.data(), std::min(buffer.size(), static_cast<std::size_t>(length)));
}

bool WriteRecords(std::string_view records) {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kWriteText, fd, offset, length)) return false;
  if (static_cast<std::uintmax_t>(offset) + records.size() > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max())) {
    ShowRecordError(kWriteText, kErrBadRecordNumber);
    return false;
  }
  return WriteAt(fd, offset, records.data(), records.size());
}

bool UpdateRecord(const std::function<bool(std::string& record)>& merge, const GuardLock* guard,
                  const std::function<std::string()>& busyPrompt) {
  int fd = -1;
  off_t offset = 0;
  long length = 0;
  if (!RecordOffset(kWriteText, fd, offset, length)) return false;
  for (;;) {
    HeldFailures failures;
    bool written = false;
    bool busy = false;
    {
      RangeLock guardLock;
      if (guard != nullptr) {
        guardLock = WaitForRangeLock(guard->fd, guard->offset, guard->length, guard->busyPrompt, LockKind::kShared);
        if (guardLock.Error() == ECANCELED) return false;  // the user gave up waiting: nothing more to say
        if (!guardLock && guardLock.Error() != ENOLCK) {
          ShowRecordError(kWriteText, LockErrorNumber(guardLock.Error()));
          return false;
        }
      }
      RangeLock lock;
      off_t fileLength = 0;
      std::string record;
      const int err = LockForWrite(fd, offset, length, lock, fileLength, busyPrompt);
      if (err == EAGAIN && guardLock) {
        busy = true;
      } else if (err != 0) {
        if (err != ECANCELED) failures.writes.push_back(LockErrorNumber(err));
      } else if (!IsTheOpenedFile(fd)) {
        failures.replaced = true;
      } else if (ReadAt(fd, offset, length, record, &failures.read) && merge && merge(record)) {
        // The merge may have taken a while: the record still goes only into the file at the path.
        if (!IsTheOpenedFile(fd)) {
          failures.replaced = true;
        } else {
          written = WriteLocked(fd, offset, record.data(), std::min(record.size(), static_cast<std::size_t>(length)),
                                fileLength, &failures.writes);
        }
      }
    }
    if (!busy) {
      failures.Show();
      return written;
    }
    // Another program kept the record past the wait while the guard was held, when no box
    // may be shown: both locks are let go first, then the user decides, and a retry takes
    // them again in the same order.
    if (RangeLock::HeldByThisProgram() > 0) {
      ShowRecordError(kWriteText, kErrAccess);
      return false;
    }
    if (platform::MsgBox(busyPrompt ? busyPrompt() : BusyPrompt(false),
                         platform::kRetryCancel | platform::kIconExclamation, "movara") !=
        platform::kAnswerRetry) {
      return false;
    }
  }
}

bool PlaceRecord(const std::function<long(std::string_view file, std::string& record)>& place, std::size_t limit) {
  ChannelAreas& c = Channels();
  const int ch = c.currentChannel;
  if (!ValidChannel(ch) || Descriptors()[static_cast<std::size_t>(ch)] < 0) {
    // As every channel step: positioning and writing fail one after the other.
    ShowRecordError(kWriteText, kErrBadChannel);
    ShowRecordError(kWriteText, kErrBadChannel);
    return false;
  }
  const long length = c.channelRecordLength[static_cast<std::size_t>(ch)];
  if (length < 1) {
    ShowRecordError(kWriteText, kErrBadRecordLength);
    return false;
  }
  const int fd = Descriptors()[static_cast<std::size_t>(ch)];
  HeldFailures failures;
  bool written = false;
  {
    // The whole file, to its end and past it: no other writer is halfway through a record
    // that the choice reads, and two choices never overlap.
    const RangeLock fileLock = WaitForRangeLock(fd, 0, RangeLock::kToEnd, [] { return BusyPrompt(true); });
    if (fileLock.Error() == ECANCELED) {
      // The user gave up waiting: nothing chosen, nothing written, nothing more to say.
    } else if (!fileLock && fileLock.Error() != ENOLCK) {
      failures.writes.push_back(LockErrorNumber(fileLock.Error()));
    } else if (!IsTheOpenedFile(fd)) {
      failures.replaced = true;
    } else {
      struct stat st {};
      std::string file;
      if (::fstat(fd, &st) != 0) {
        failures.read = TransferErrorNumber(errno);
      } else if (static_cast<std::uintmax_t>(st.st_size) > limit ||
                 static_cast<std::uintmax_t>(st.st_size) > static_cast<std::uintmax_t>(std::numeric_limits<long>::max())) {
        failures.read = kErrBadRecordNumber;
      } else {
        ReadAt(fd, 0, static_cast<long>(st.st_size), file, &failures.read);
      }
      std::string record;
      const long n = failures.read == 0 ? place(file, record) : 0;
      if (n >= 1 && n - 1 <= std::numeric_limits<off_t>::max() / length - 1) {
        c.currentRecord = n;
        const std::size_t size = std::min(record.size(), static_cast<std::size_t>(length));
        written = WriteLocked(fd, static_cast<off_t>(n - 1) * length, record.data(), size,
                              static_cast<off_t>(file.size()), &failures.writes);
      } else if (n != 0) {
        c.currentRecord = n;
        failures.writes.push_back(kErrBadRecordNumber);
      }
    }
  }
  failures.Show();
  return written;
}

namespace testing_seam {
void SetBeforeRollback(std::function<void()> step) { BeforeRollback() = std::move(step); }
}  // namespace testing_seam

void CloseChannel(int channel) {
  if (!ValidChannel(channel)) return;
  int& fd = Descriptors()[static_cast<std::size_t>(channel)];
  platform::OutputFile& output = Outputs()[static_cast<std::size_t>(channel)];
  if (output) {
    output.Abandon();  // an output not committed leaves the target as it was
  } else if (fd >= 0) {
    ::close(fd);
  }
  fd = -1;
}

void CloseAllChannels() {
  for (int ch = kFirstChannel; ch <= kLastChannel; ++ch) CloseChannel(ch);
}

bool IsChannelOpen(int channel) {
  return ValidChannel(channel) && Descriptors()[static_cast<std::size_t>(channel)] >= 0;
}

std::optional<platform::FileIdentity> ChannelFileIdentity(int channel) {
  if (!IsChannelOpen(channel)) return std::nullopt;
  return platform::IdentityOf(Descriptors()[static_cast<std::size_t>(channel)]);
}

bool OtherFileThanShown(const ShownFile& shown, int channel) {
  if (!shown) return false;
  const std::optional<platform::FileIdentity> then = platform::IdentityOf(shown->Descriptor());
  const std::optional<platform::FileIdentity> now = ChannelFileIdentity(channel);
  return then && now && *now != *then;
}

ShownFile HoldChannelFile(int channel) {
  if (!IsChannelOpen(channel)) return nullptr;
  const int held = ::fcntl(Descriptors()[static_cast<std::size_t>(channel)], F_DUPFD_CLOEXEC, 0);
  if (held < 0) return nullptr;
  return std::make_shared<const platform::File>(platform::File::FromDescriptor(held));
}

namespace {
// `defaultNo`: the question removes data, so Enter alone answers No.
void Confirm(const char* title, bool defaultNo, std::string_view question = "Conferma ") {
  const int answer = platform::MsgBox(
      platform::Cp1252ToUtf8(question),
      platform::kYesNo | platform::kIconQuestion | (defaultNo ? platform::kDefaultButton2 : platform::kDefaultButton1),
      title);
  Answers().confirmAnswer = answer == platform::kAnswerYes ? platform::kAnswerYes : platform::kAnswerNo;
}
}  // namespace

void ConfirmDelete() { Confirm("Cancella dati", true); }

void ConfirmChange() { Confirm("Modifica dei dati", false); }

void ConfirmChangeDefaultNo() { Confirm("Modifica dei dati", true); }

void ConfirmDelete(std::string_view question) { Confirm("Cancella dati", true, question); }

void ConfirmChange(std::string_view question) { Confirm("Modifica dei dati", false, question); }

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
  const std::optional<int> code = recordfiles::CurrentCuCode();
  if (!code) return {};
  for (const recordfiles::CuArchiveFile& file : recordfiles::kCuArchiveFiles) {
    if (file.prefix == prefix) return recordfiles::CuArchivePath(file, *code);
  }
  return {};
}

void SetChannel(int channel, std::string_view path, int recordLength) {
  ChannelAreas& c = Channels();
  c.currentChannel = channel;
  if (!ValidChannel(channel)) return;
  c.channelPath[static_cast<std::size_t>(channel)] = std::string(path);
  c.channelRecordLength[static_cast<std::size_t>(channel)] = static_cast<std::int16_t>(recordLength);
}

}  // namespace recordfiles
