#pragma once
// The names the telematic file may not take. The folder may be any folder of the drive;
// the name may not be that of a file the program or its sibling programs keep (an archive
// of any set, the drive file, the hand-over file, the files of the year folder, the shared
// tables), in any case and however the path is spelled (doubled separators, "." and ".."),
// nor end in a dot or a blank, which the system's naming drops, so that such a name is
// another file's name there.
#include <span>
#include <string>
#include <string_view>

namespace telematic {

// An archive of the chosen set, as a refusal names it ("l'archivio dei dipendenti della
// CU 7").
struct SetArchive {
  std::string path;  // system path
  std::string what;
};

// Why the telematic file may not be written at the system path `path` (folder and name),
// as the run's message says it: a folder of that name, an archive of the chosen set
// (`setArchives`, also by a link or another spelling), a name that ends in a dot or a
// blank, or a file the program keeps. Empty when it may. `example` is the name the
// message proposes instead.
std::string OutputNameFault(const std::string& path, std::string_view example,
                            std::span<const SetArchive> setArchives = {});

// Whether two system paths lead to one file: the same entry on disk, or, for a file that
// is not there yet, the same folder (links and every spelling of it resolved) and names
// alike without regard to case.
bool SameSystemFile(std::string_view a, std::string_view b);

}  // namespace telematic
