#pragma once
// The configuration files used last, newest first, kept in the user's state folder so that
// the File menu offers them again in the next session.
#include <string>
#include <vector>

namespace qdr::files {

inline constexpr std::size_t kRecentFileCount = 4;

// The list kept in path (one file per line), at most kRecentFileCount entries; an
// unreadable or missing list is empty.
std::vector<std::string> ReadRecentFiles(const std::string& path);

// file first in the list at path, without a second entry of it, the oldest past the count
// dropped; the list is replaced whole. Returns "" or why it could not be kept.
std::string AddRecentFile(const std::string& path, const std::string& file);

}  // namespace qdr::files
