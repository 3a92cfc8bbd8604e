#pragma once
#include <string>
#include <string_view>

namespace qdr {

// Replaces the file at path with content so that a reader sees either the old file or
// the new one, never a part: the bytes go to a temporary file in the same folder, are
// flushed and synced, and the temporary file is renamed over path. An existing file's
// permission bits (and owner, where the process may set it) are kept; a new file gets 0666
// less the umask. A symbolic link stays a link: the file it points at is replaced. Only
// a regular file is replaced (see CheckReplaceable). Past a file-size limit (ulimit -f)
// the write fails with its reason (EFBIG) as long as the process ignores SIGXFSZ, which
// would otherwise end it; both programs ignore it from the start.
//
// Returns an empty string on success. On failure returns the reason, naming the path and
// the system's error text ("/x/a.cfg: Permission denied"; for a folder that takes no new
// file "/x/a.cfg: cannot be replaced: no new file can be made in its folder /x (...)");
// the existing file is then untouched and no temporary file is left behind.
[[nodiscard]] std::string WriteFileAtomically(const std::string& path, std::string_view content);

// Why WriteFileAtomically would refuse path, checked before anything else is done for the
// save: "" when it may be written; else the reason as WriteFileAtomically gives it. A
// missing folder, a folder, a file that is not a regular file (a device node, a FIFO, a
// socket: "<path>: not a regular file (a FIFO); only a regular file is replaced"), a file
// or folder the process may not write, and a folder in which no new file can be made (the
// file /proc/self/status, a link to it) are refused. The last is found by making the
// temporary file the save would write, and removing it again at once.
[[nodiscard]] std::string CheckReplaceable(const std::string& path);

}  // namespace qdr
