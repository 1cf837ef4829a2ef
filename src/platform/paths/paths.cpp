// System paths onto the host tree below MovaraRoot().
#include "platform/paths/paths.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/paths/paths_internal.h"
#include "platform/paths/safefile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The entry of `folder` whose name equals `component` without regard to case: the exact
// spelling when it exists, else the first match in name order, else the component itself.
fs::path MatchComponent(const fs::path& folder, const std::string& component) {
  const std::string hostName = Cp1252ToUtf8(component);
  std::error_code ec;
  if (fs::symlink_status(folder / hostName, ec).type() != fs::file_type::not_found && !ec) {
    return folder / hostName;
  }
  const std::string wanted = detail::FoldName(component);
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (detail::HostNameMatches(name, wanted) && (best.empty() || name < best)) best = name;
  }
  return folder / (best.empty() ? hostName : best);
}

constexpr std::string_view kFirstRunDriveFile = "C:\\disco.ute";

}  // namespace

namespace detail {

// Host names are UTF-8; names are compared as the system compares them, code page 1252
// upper case.
std::string FoldName(std::string_view cp1252) { return Cp1252ToUpper(cp1252); }

bool HostNameMatches(const std::string& hostName, const std::string& foldedComponent) {
  return FoldName(Utf8ToCp1252(hostName)) == foldedComponent;
}

SystemPathParts SplitSystemPath(std::string_view systemPath) {
  SystemPathParts out;
  std::string_view rest = systemPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char d = rest[0];
    if ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) {
      out.drive = static_cast<char>(d | 0x20);
      rest.remove_prefix(2);
    }
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '\\' || rest[i] == '/') {
      std::string part(rest.substr(start, i - start));
      start = i + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!out.parts.empty()) out.parts.pop_back();
        continue;
      }
      out.parts.push_back(std::move(part));
    }
  }
  return out;
}

}  // namespace detail

fs::path MovaraRoot() {
  if (std::string home = Env("MOVARA_HOME"); !home.empty()) return fs::path(home);
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return fs::path(xdg) / "movara";
  std::string home = Env("HOME");
  if (home.empty()) home = ".";
  return fs::path(home) / ".local" / "share" / "movara";
}

fs::path HostPath(std::string_view systemPath) {
  const detail::SystemPathParts split = detail::SplitSystemPath(systemPath);
  fs::path host = MovaraRoot() / (std::string("drive_") + split.drive);
  for (const std::string& part : split.parts) host = MatchComponent(host, part);
  return host;
}

// A zero byte would cut the host name short and name another file.
static bool HasZeroByte(std::string_view systemPath) { return systemPath.find('\0') != std::string_view::npos; }

bool FileExists(std::string_view systemPath) {
  if (HasZeroByte(systemPath)) return false;
  std::error_code ec;
  return fs::is_regular_file(HostPath(systemPath), ec);
}

bool FolderExists(std::string_view systemPath) {
  if (HasZeroByte(systemPath)) return false;
  std::error_code ec;
  return fs::is_directory(HostPath(systemPath), ec);
}

fs::path ResolvedInsideDrive(std::string_view systemPath, int* error) {
  int failure = 0;
  fs::path resolved;
  std::error_code ec;
  const fs::path drive = fs::canonical(MovaraRoot() / (std::string("drive_") + detail::SplitSystemPath(systemPath).drive), ec);
  if (HasZeroByte(systemPath)) {
    failure = EINVAL;
  } else if (ec) {
    failure = ENOENT;
  } else {
    resolved = fs::canonical(HostPath(systemPath), ec);
    const fs::path inside = ec ? fs::path() : resolved.lexically_relative(drive);
    const fs::file_status st = fs::status(resolved, ec);
    if (resolved.empty() || ec) {
      failure = ENOENT;
    } else if (inside.empty() || *inside.begin() == "..") {
      failure = ELOOP;
    } else if (fs::is_directory(st)) {
      failure = EISDIR;
    } else if (!fs::is_regular_file(st)) {
      failure = ENODEV;
    }
  }
  if (failure != 0) resolved.clear();
  if (error) *error = failure;
  return resolved;
}

bool DeleteFile(std::string_view systemPath) { return RemoveFile(systemPath); }

fs::path EnsureFirstRunTree() {
  // The root and the drive folder are the user's; below them, the safe functions.
  std::error_code ec;
  const fs::path drive = MovaraRoot() / "drive_c";
  fs::create_directories(drive, ec);
  if (!fs::is_directory(drive, ec)) return drive;
  // Any entry at the drive file's name, in any case, is the user's: a link or a folder
  // there is refused when the file is read, never replaced here.
  if (fs::symlink_status(HostPath(kFirstRunDriveFile), ec).type() == fs::file_type::not_found) {
    OutputFile out(kFirstRunDriveFile);
    if (!(out && out.Write("C:        ") && out.Commit())) return drive;
  }
  constexpr std::string_view kDataFolder = "C:\\tevo\\brask\\2018\\DATI";
  const bool folders = CreateFolders(kDataFolder);
  CreateFolders("C:\\tevo\\tabcom");
  if (!folders) return HostPath(kDataFolder);
  // The folders may be there and still refuse new files: a probe file under a temporary
  // name, removed again at once, tells.
  if (!OutputFile(std::string(kDataFolder) + "\\movara.probe")) return HostPath(kDataFolder);
  return {};
}

}  // namespace platform
