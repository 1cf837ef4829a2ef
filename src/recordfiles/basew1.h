#pragma once
// The record-file layer: ten numbered channels of fixed-length records. Operations act on
// Channels().currentChannel and Channels().currentRecord. Every file error is shown in a
// box titled "movara"; each operation also returns whether it succeeded.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paths/safefile.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

// The error numbers that the file messages show.
enum FileErrorNumber : int {
  kErrBadChannel = 52,       // channel outside 1-10, no file open on it, an empty path or one with a zero byte
  kErrFileNotFound = 53,     // a file opened only for reading does not exist
  kErrDeviceIo = 57,         // the host reported an input/output failure
  kErrBadRecordLength = 59,  // channelRecordLength below 1
  kErrDiskFull = 61,         // no room left for a write
  kErrBadRecordNumber = 63,  // currentRecord below 1, or a record beyond any file size
  kErrTooManyFiles = 67,     // the host has no descriptor left
  kErrAccess = 75,           // access refused, a read-only file written, a folder named as file
  kErrPathNotFound = 76,     // a folder of the path does not exist
};

// Paths are system paths (platform::HostPath), opened through the safe file functions
// (platform/paths/safefile.h): only a regular file reached without a symbolic link below
// the drive folder; anything else is refused with error 75, a FIFO without waiting on it.
// A file whose writing the host refuses is opened for reading only; a write to it then
// fails with error 75.
bool OpenChannel();        // opens channelPath(currentChannel) read/write; a missing file is created
bool OpenChannelForRead(); // the same, but a missing file is not created: false, with the open message
bool CreateChannelFile();  // creates (or empties) the file, leaves the channel closed
// Creates the file exclusively, empty, and leaves the channel closed. When any entry has
// the name already (another writer created the file first), nothing is touched, no box is
// shown, *existed is set and false returned. Other failures show CreateChannelFile's box.
// On success `created` (when given) holds the new file open, so that a caller undoing
// its work removes the file only while the name still leads to it.
bool CreateNewChannelFile(bool* existed, platform::File* created = nullptr);
// A missing file is not created and shows no box: *missing is set and false returned, for
// a caller that names the missing set in its own words. Otherwise OpenChannelForRead.
bool OpenExistingChannel(bool* missing);
// A file that a run writes whole and that replaces the old one only when complete: the
// channel is opened on a new temporary file beside channelPath (created exclusively, with
// a random part in its name) and WriteRecord writes there. CommitChannelOutput syncs it,
// renames it over the file and closes the channel; closing the channel before that
// removes it and leaves the old file as it was. Each fails with a "nella creazione del
// file" box: a link, a folder or a FIFO at the name is refused (error 75).
// A failure after the rename (the folder sync) has the new file in place already: its box
// says so, and *replaced is set, so that the caller does not claim the old file stayed.
bool CreateChannelOutput();
bool CommitChannelOutput(bool* replaced = nullptr);
// For an output that is a new file and must replace nothing: the file takes its name only
// when no entry has it (a file another writer created meanwhile stays as it is; then
// *existed is set, no box is shown, and nothing of this output is left). The channel is
// closed; other failures show the "nella creazione del file" box and leave no file.
bool CommitChannelNewFile(bool* existed);
// A channel without an open file (or outside 1-10) fails twice, positioning and transfer,
// each step with its own box; a record number below 1 fails once (error 63).
bool ReadRecord();         // into readBuffer(currentChannel); a short or missing record reads short
// Several records in one read, for a reader that goes through a file in order: up to
// `count` records from record currentRecord on into `records` (which keeps its storage
// from one call to the next); the file's end makes it short or empty. Failures show
// ReadRecord's boxes, naming currentRecord.
bool ReadRecords(long count, std::string& records);
// Writes go only into the file that is at the channel's path now: when another program has
// replaced the file the channel opened (device and inode differ) or removed it, the write
// is refused with a box naming the file, and the file now at the path is not touched. A
// write that lengthens the file and fails part-way (a full disk, a file-size limit) puts
// the file back to its old length.
bool WriteRecord();        // writeBuffer(currentChannel), cut to the record length, never past it
// Several records in one write, for an output composed in blocks: `records` is written
// from the start of record currentRecord on, whole records of the channel's length (the
// last may be short). Failures show WriteRecord's boxes, naming currentRecord.
bool WriteRecords(std::string_view records);
// Every write above holds a lock on the bytes it writes (recordfiles/recordlock.h); one
// that lengthens the file holds it from the file's end on, and its rollback cuts the file
// back only when the file still ends exactly where the failed write left it, so a record
// another writer appended meanwhile stays (the torn bytes are then set back to zero bytes,
// as the gap before that record reads).
// A lock another program holds is waited for a few seconds only (WaitForRangeLock); then a
// box says the file is in use by another program and offers Riprova or Annulla. Annulla
// writes nothing and shows no further box: the write returns false, and the caller keeps
// what it meant to write (a page keeps its boxes as the user left them). A failure's box
// comes once the lock is released, so that no box holds up another instance waiting there.

// A save's read-merge-write of record currentRecord of currentChannel, so that a field
// another writer changed since the page was shown survives the save. In order:
//  1. takes the lock on the record's byte range (waits while another instance of this
//     program, or a program holding a record lock there, acts on those bytes, a few
//     seconds at most before the Riprova/Annulla box above; for a record at or past the
//     file's end, the lock reaches from the file's end on);
//  2. refuses, with WriteRecord's box, when the file at the channel's path is no longer
//     the file the channel opened (replaced or removed);
//  3. reads the record as the file holds it now (short or empty at the file's end);
//  4. calls `merge` with it: the callback changes the bytes in place and returns true to
//     write them, or returns false to cancel (nothing written, no box, false returned);
//  5. checks the path again and writes the bytes back as that record, by WriteRecord's
//     rules: cut to the record length, a shorter result written as it is;
//  6. releases the lock.
// Failures show ReadRecord's or WriteRecord's boxes, naming currentRecord, and return false.
// The channel must be open (it never creates a file); readBuffer and writeBuffer are not
// touched. The merge runs with the lock held: it must not wait on the user (no box), and
// must not read or write through the channel itself (a write there would release the
// lock when it ends).
//
// With `guard`, bytes of another file that the merge's checks read (the archive table
// whose size bounds an employee record) are locked shared before the record, and held
// until the record is written: a writer of those bytes waits until the save is done, and
// two saves that both need the two locks take them in one order. The guard's wait asks
// its own Riprova/Annulla box (`busyPrompt`). When the record's lock is then still held by
// another program past the wait, both locks are let go before the box asks, and Riprova
// takes them again in the same order and runs the merge afresh.
struct GuardLock {
  int fd = -1;
  off_t offset = 0;
  off_t length = 0;
  std::function<std::string()> busyPrompt;  // UTF-8: the guard's file is in use by another program
};
//
// `busyPrompt` (UTF-8), when given, is the box of the record's lock held past the wait in
// place of the record layer's, which names the record's number: a page names what it saves.
bool UpdateRecord(const std::function<bool(std::string& record)>& merge, const GuardLock* guard = nullptr,
                  const std::function<std::string()>& busyPrompt = {});

// A new record of currentChannel whose place depends on what the file holds (a register's
// first free record, or its end), so that two instances of this program never choose the
// same place nor interleave. In order:
//  1. takes the lock on the whole file, to its end and past it (from byte 0, kToEnd): it
//     waits while another instance makes such a choice or appends, and while any writer
//     holds a record lock in the file, so no record is read halfway written; as every
//     write waits, a few seconds at most before the Riprova/Annulla box (Annulla: false,
//     nothing written, no further box);
//  2. refuses, with WriteRecord's box, when the file at the channel's path is no longer
//     the file the channel opened;
//  3. reads the file whole as it holds it now (a file over `limit` bytes fails with the
//     read box, error 63);
//  4. calls `place` with those bytes: it returns the record number of the new record and
//     sets its bytes, or returns 0 to write nothing (no box, false returned);
//  5. sets currentRecord to that number and writes the bytes there by WriteRecord's rules
//     (cut to the record length; a failed append rolled back);
//  6. releases the lock, and only then shows the box of any failure.
// The channel must be open; readBuffer and writeBuffer are not touched. `place` runs with
// the lock held: it must not wait on the user (no box) nor act through the channel.
bool PlaceRecord(const std::function<long(std::string_view file, std::string& record)>& place,
                 std::size_t limit = std::size_t(1) << 30);

void CloseChannel(int channel);
void CloseAllChannels();
bool IsChannelOpen(int channel);
// Which file the channel holds open (device and inode); nothing when none is open.
std::optional<platform::FileIdentity> ChannelFileIdentity(int channel);
// A file a page showed, held open from the show to the save: while it is held no file
// created later under its name can take its identity (device and inode), so the save can
// tell the file shown from a set deleted and created again. Null: none.
using ShownFile = std::shared_ptr<const platform::File>;
// The file open on the channel, held by a descriptor of its own; null when none is open.
ShownFile HoldChannelFile(int channel);
// Whether the channel now holds another file than `shown` (a set deleted and created again
// since the show); false when either is unknown.
bool OtherFileThanShown(const ShownFile& shown, int channel);

void ConfirmDelete();  // "Conferma " / "Cancella dati": confirmAnswer 6 or 7; No is the default
void ConfirmChange();  // "Conferma " / "Modifica dei dati"
// ConfirmChange for a change that removes data (deleting a set): No is the default.
void ConfirmChangeDefaultNo();
// The same boxes asking `question` (code page 1252), which begins with "Conferma " and
// names what is saved or cleared.
void ConfirmDelete(std::string_view question);
void ConfirmChange(std::string_view question);
void RoundToCents();   // rounds Answers().roundValue in place

// dataDrive + "\tevo\brask\" + taxYear + "\DATI\" + prefix + currentCuCode + archiveExtension
// for the archive of the set being worked on (prefix FCU, DCU, ACU or RCU). Empty, a path
// the record layer refuses, when currentCuCode holds no set code (recordfiles::CurrentCuCode)
// or the prefix names none of the four archives.
std::string CuArchivePath(std::string_view prefix);

// Convenience for one-shot access: sets the channel's path and length and makes it current.
void SetChannel(int channel, std::string_view path, int recordLength);

// Tests only: a step that runs after a write that lengthened a file has failed and before
// the rollback checks the file's end (another writer acts there). Empty: nothing runs.
namespace testing_seam {
void SetBeforeRollback(std::function<void()> step);
}  // namespace testing_seam

}  // namespace recordfiles
