#pragma once
#include <string>
#include <string_view>

namespace qdr {

// Replaces the file at path with content so that a reader sees either the old file or
// the new one, never a part: the bytes go to a temporary file in the same folder, are
// flushed and synced, and the temporary file is renamed over path. An existing file's
// permission bits (and owner, where the process may set it) are kept; a new file gets 0666
// less the umask. A symbolic link stays a link: the file it points at is replaced. A file
// the process may not write is not replaced.
//
// Returns an empty string on success. On failure returns the reason, naming the path and
// the system's error text ("/x/a.cfg: Permission denied"); the existing file is then
// untouched and no temporary file is left behind.
[[nodiscard]] std::string WriteFileAtomically(const std::string& path, std::string_view content);

// Reads a whole file. Returns false and sets error (path and the system's reason) when it
// cannot be opened or read.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& content, std::string& error);

}  // namespace qdr
