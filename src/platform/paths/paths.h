#pragma once
// Drive-letter, backslash paths of the original system mapped onto the host:
//   C:\tevo\brask\2018\DATI\FCU7.018 -> <root>/drive_c/tevo/brask/2018/DATI/FCU7.018
// <root> is $MOVARA_HOME, else $XDG_DATA_HOME/movara, else ~/.local/share/movara.
// Each component matches an existing entry without regard to case; a component that does
// not exist yet keeps the spelling of the path; doubled separators count as one.
// A system path is code page 1252 text, like every text of the system; host names are
// UTF-8. "." components vanish and ".." never climbs above the drive's root, so no path
// reaches outside <root>.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path MovaraRoot();

// The host path for a path of the system. A path without a drive letter is taken as
// relative to drive C:'s root. Forward slashes are accepted as separators too.
std::filesystem::path HostPath(std::string_view systemPath);

bool FileExists(std::string_view systemPath);    // an existing regular file
bool FolderExists(std::string_view systemPath);  // an existing directory

// The host path of the regular file a system path leads to, with every link on the way
// resolved, for a file that is handed to another program (a sibling program to start).
// Links are followed only while they stay inside the drive folder: one that leads out of
// it gives ELOOP. Empty with *error ENOENT when nothing is there, EISDIR or ENODEV when it
// is not a regular file.
std::filesystem::path ResolvedInsideDrive(std::string_view systemPath, int* error = nullptr);

// Deletes a file; false when it could not (a missing file is no error: true).
bool DeleteFile(std::string_view systemPath);

// Creates the first-run tree when <root>/drive_c/disco.ute is missing: the drive file
// ("C:" and eight blanks) and the folders tevo\brask\2018\DATI and tevo\tabcom on C:.
// Returns the host folder that could not be created or does not take a new file (the
// drive folder, or the data folder tevo\brask\2018\DATI); empty when the tree is usable.
std::filesystem::path EnsureFirstRunTree();

}  // namespace platform
