#pragma once
// The working context that the start-up sets, and the steps that other windows repeat.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/process.h"

namespace shell {

inline constexpr std::string_view kDriveFilePath = "c:\\disco.ute";
inline constexpr std::string_view kVersionText = "Versione 19.93";
inline constexpr std::string_view kMainCaption = "Certificazione Unica e Modello 770 Versione 2019";

// The first start's data tree (platform::EnsureFirstRunTree). When the data folder cannot be
// created or takes no new file, one message says so, naming the host folder, and false is
// returned; the program goes on (every record-layer message comes after it).
bool PrepareDataFolder();

// Whether the data folder can be used (PrepareDataFolder found it so, or was not run). When
// not, one message says that it cannot be used, naming it, and false is returned: a window
// that needs the data says so once instead of each file error on its way.
bool DataFolderUsable();

// Reads the data drive from record 1 of the drive file on channel 10 into dataDrive (with
// an unusable data folder: DataFolderUsable's message, and nothing is read). The
// file is not created when it is missing (the record layer says so and dataDrive keeps its
// value); a record that does not begin with a drive letter and a colon leaves dataDrive
// empty, with a message. Channel 10 is closed afterwards unless `keepChannelOpen`.
void ReadDataDrive(bool keepChannelOpen = false);

// The start-up steps of the main window, in order: taxYear, archiveExtension, the data
// drive, the background program sib20, and the work file TEMPCU left open on channel 1
// (only when it exists: looking at it does not create it).
void RunStartUp();

// The year folder that holds the sibling programs: dataDrive + "\tevo\brask\2018".
std::string SiblingFolder();

// The program file of sibling `name` in the year folder: name + ".exe", else name alone.
std::optional<std::filesystem::path> FindSiblingProgram(std::string_view name);

// Starts sibling `name` with no arguments and does not wait for it. A program that is
// missing or cannot be started gets a clear message (unless `quietWhenMissing` and it is
// missing) and false; the caller goes on.
bool StartSibling(std::string_view name, platform::WindowStyle style = platform::WindowStyle::Normal,
                  bool quietWhenMissing = false);

}  // namespace shell
