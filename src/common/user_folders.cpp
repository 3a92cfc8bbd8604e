/*
 * Works out the user's folders from environment variables, with the user database as fallback for
 * the home folder, and makes chains of folders. An absolute XDG variable takes precedence over the
 * path built from the home folder. StateFolder, ConfigFolder and RuntimeFolder only build strings;
 * creating the folders is left to MakeFolders.
 */
#include "common/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qdr {
namespace {

constexpr const char* kOwnFolder = "/quadrel-configurator";

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // getpwuid_r stores the strings that entry points to in buffer, so buffer must live until pw_dir
  // is copied into the result.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

// Sets base to the value of an XDG variable without trailing slashes ("" for the root
// itself) and returns true; false when the variable is unset or not an absolute path.
bool AbsoluteVariable(const char* name, std::string& base) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return false;
  base = value;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return true;
}

}  // namespace

std::string StateFolder() {
  std::string base;
  if (!AbsoluteVariable("XDG_STATE_HOME", base)) {
    const std::string home = HomeFolder();
    // Without a known home folder the path is relative to the working directory.
    base = home.empty() ? ".local/state" : home + "/.local/state";
  }
  return base + kOwnFolder;
}

std::string ConfigFolder() {
  std::string base;
  if (!AbsoluteVariable("XDG_CONFIG_HOME", base)) {
    const std::string home = HomeFolder();
    base = home.empty() ? ".config" : home + "/.config";
  }
  return base + kOwnFolder;
}

std::string RuntimeFolder() {
  std::string base;
  if (AbsoluteVariable("XDG_RUNTIME_DIR", base)) return base + kOwnFolder;
  return StateFolder() + "/run";
}

std::string UserName(unsigned uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/file" the substr below would give "" instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string MakeFolders(const std::string& folder) {
  // Makes parents first: "/a/b" tries "/a", then "/a/b". The search starts at 1 to step over a
  // leading slash; at npos substr takes the whole path, which is the last round.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // A part ending in '/' comes from a doubled or trailing slash and names no new folder. EEXIST
    // is passed over, so a folder that another process makes first is no failure.
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return part + ": " + std::strerror(errno);
    if (end == std::string::npos) return {};
  }
}

}  // namespace qdr
