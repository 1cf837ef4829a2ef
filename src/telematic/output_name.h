#pragma once
// The names the telematic file may not take. The folder may be any folder of the drive;
// the name may not be that of a file the program or its sibling programs keep (an archive
// of any set, the drive file, the hand-over file, the files of the year folder, the shared
// tables), in any case and however the path is spelled (doubled separators, "." and ".."),
// nor end in a dot or a blank, which the system's naming drops, so that such a name is
// another file's name there.
#include <string>
#include <string_view>

namespace telematic {

// Why the telematic file may not be written at the system path `path` (folder and name),
// as the run's message says it; empty when it may. `example` is the name the message
// proposes instead.
std::string OutputNameFault(const std::string& path, std::string_view example);

// Whether two system paths lead to one file: the same entry on disk, or, for a file that
// is not there yet, the same folder (links and every spelling of it resolved) and names
// alike without regard to case.
bool SameSystemFile(std::string_view a, std::string_view b);

}  // namespace telematic
