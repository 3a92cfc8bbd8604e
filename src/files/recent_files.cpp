/*
 * Keeps a list of file names as text, one per line with the newest first, without duplicates and
 * at most kRecentFileCount long. Adding a name reads the list, changes it in memory and replaces
 * the whole file.
 */
#include "files/recent_files.h"

#include <algorithm>
#include <sstream>

#include "common/atomic_file.h"
#include "common/file_read.h"
#include "common/user_folders.h"

namespace qdr::files {
namespace {
constexpr FileKind kRecentList{"list of recent files", 64 * 1024};
}  // namespace

std::vector<std::string> ReadRecentFiles(const std::string& path) {
  std::string content;
  std::string error;
  std::vector<std::string> files;
  // A list that cannot be read gives an empty result and no error.
  if (!ReadWholeFile(path, kRecentList, content, error)) return files;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line) && files.size() < kRecentFileCount;)
    if (!line.empty() && std::find(files.begin(), files.end(), line) == files.end()) files.push_back(line);
  return files;
}

std::string AddRecentFile(const std::string& path, const std::string& file) {
  // a name with a line break would become two entries
  if (file.empty() || file.find('\n') != std::string::npos) return {};
  std::vector<std::string> files = ReadRecentFiles(path);
  // Removing the name first makes a repeat move to the front: adding b to a, b, c gives b, a, c.
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
  files.insert(files.begin(), file);
  // The name that drops off is the last one, the longest unused.
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
  std::string content;
  for (const std::string& entry : files) content += entry + "\n";
  if (std::string error = MakeFolders(FolderOf(path)); !error.empty()) return error;
  return WriteFileAtomically(path, content);
}

}  // namespace qdr::files
