#pragma once
// Reading a user's file whole, bounded: only a regular file is read (a device node such as
// /dev/zero would never end, a FIFO without a writer would never answer), and only up to a
// size that is generous for its kind, so a wrong file is refused before it fills memory.
#include <cstddef>
#include <string>

namespace qdr {

// What a reader takes: its name for messages and the largest file it reads.
struct FileKind {
  const char* name;       // "configuration file"
  std::size_t maxBytes;
};

// Reads the file at path whole into content. Returns false and sets error when the file
// cannot be opened or read ("<path>: No such file or directory"), is a folder
// ("<path>: Is a directory"), is not a regular file ("<path>: not a regular file (a
// FIFO); a configuration file is read from a regular file only") or is larger than
// kind.maxBytes ("<path>: larger than a configuration file may be (1 MiB); it was not
// read"). Nothing is read from a file that is refused; opening never waits for a writer.
[[nodiscard]] bool ReadWholeFile(const std::string& path, const FileKind& kind, std::string& content,
                                 std::string& error);

// The same for a file already open as fd (from its start, fd's offset is left alone);
// path only names it in messages.
[[nodiscard]] bool ReadOpenFile(int fd, const std::string& path, const FileKind& kind, std::string& content,
                                std::string& error);

// "a FIFO", "a character device", ... for the file type bits of mode; "a folder" for one.
const char* FileTypeText(unsigned mode);

// A size as messages give limits: "16 KiB", "1 MiB", "600 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace qdr
