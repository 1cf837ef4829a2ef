#pragma once
// The record-file layer: ten numbered channels of fixed-length records. Operations act on
// Channels().currentChannel and Channels().currentRecord. Every file error is shown in a
// box titled "movara"; each operation also returns whether it succeeded.
#include <string>
#include <string_view>

#include "recordfiles/sharedareas.h"

bool OpenChannel();        // opens channelPath(currentChannel) read/write; a missing file is created
bool OpenChannelForRead(); // the same, but a missing file is not created: false, with the open message
bool CreateChannelFile();  // creates (or empties) the file, leaves the channel closed
bool ReadRecord();         // into readBuffer(currentChannel); a short or missing record reads short
bool WriteRecord();        // writeBuffer(currentChannel), cut to the record length, never past it

void CloseChannel(int channel);
void CloseAllChannels();
bool IsChannelOpen(int channel);

void ConfirmDelete();  // "Conferma " / "Cancella dati": confirmAnswer 6 or 7
void ConfirmChange();  // "Conferma " / "Modifica dei dati"
void RoundToCents();   // rounds Answers().roundValue in place

// dataDrive + "\tevo\brask\" + taxYear + "\DATI\" + prefix + currentCuCode + archiveExtension
std::string CuArchivePath(std::string_view prefix);

// Convenience for one-shot access: sets the channel's path and length and makes it current.
void SetChannel(int channel, std::string_view path, int recordLength);
