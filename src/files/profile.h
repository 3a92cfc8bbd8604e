#pragma once
// The profile functions: integer keys of INI files, read and written with the semantics of
// the Windows private-profile functions, on top of IniDocument.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/file_read.h"
#include "files/ini_document.h"

namespace qdr::files {

// INI files are read whole up to this size: far more than any configuration holds.
inline constexpr FileKind kProfileFile{"configuration file", 1024 * 1024};

// Converts the text of a value as the profile functions do: leading white space (space,
// tab, CR, LF, VT, FF) is skipped, then an optional '+' or '-', then decimal digits up to
// the first character that is not one. No digits give 0. The number wraps to a signed
// 32-bit integer ("4294967297" gives 1, "2147483648" gives -2147483648).
std::int32_t ProfileTextToInt(std::string_view text);

// The value of key in section of the INI file at path, converted by ProfileTextToInt.
// Never fails: a file that cannot be read, a missing section or a missing key give 0
// (they read as the text "0").
std::int32_t readProfileInt(std::string_view section, std::string_view key, const std::string& path);

// Writes value (decimal, as "%d" formats it) as the value of key in section of the INI
// file at path, creating the file and the section when missing (see IniDocument::Set for
// where new lines go), through one atomic replacement of the file.
//
// Returns "" on success. On error returns one line naming the path (see EditProfileFile);
// the file is then untouched.
[[nodiscard]] std::string writeProfileInt(std::string_view section, std::string_view key, std::int32_t value,
                            const std::string& path);

// Reads the INI file at path (a missing file reads as an empty one), lets edit change the
// document and writes the result back through one atomic replacement (WriteFileAtomically).
//
// Returns "" on success. On error returns one line and leaves the file untouched:
//   - "<path>: <system's reason>" when the file cannot be read (a folder, no permission)
//     or the new text cannot be written; the refusals of ReadWholeFile (kProfileFile) and
//     of CheckReplaceable, checked before the file is read;
//   - "<path>: UTF-16 text of odd length; it was left unchanged" when the file starts
//     with a UTF-16 byte-order mark but holds an odd number of bytes (edit is then not
//     called);
//   - "<path>: a section, key or value cannot be written into an INI file; it was left
//     unchanged" when edit returns false.
[[nodiscard]] std::string EditProfileFile(const std::string& path, const std::function<bool(IniDocument&)>& edit);

}  // namespace qdr::files
