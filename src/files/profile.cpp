/*
 * Reads and writes single integer keys of INI files, and carries out any other edit of such a file
 * as one read, change and replace. writeProfileInt is an edit handed to EditProfileFile, so its
 * refusals are the same.
 */
#include "files/profile.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/file_read.h"

namespace qdr::files {

std::int32_t ProfileTextToInt(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  // One sign at most is taken: "+-5" stops at the '-' and gives 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint32_t number = 0;  // unsigned, so that overflow wraps
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    number = number * 10u + static_cast<std::uint32_t>(text[at] - '0');
  // Negating while unsigned is defined for every value: "-1" becomes 0xFFFFFFFF, which converts to
  // -1.
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

std::int32_t readProfileInt(std::string_view section, std::string_view key, const std::string& path) {
  std::string content, error;
  if (!ReadWholeFile(path, kProfileFile, content, error)) return 0;
  return ProfileTextToInt(IniDocument(content).Get(section, key).value_or("0"));
}

std::string writeProfileInt(std::string_view section, std::string_view key, std::int32_t value,
                            const std::string& path) {
  return EditProfileFile(path, [&](IniDocument& document) {
    return document.Set(section, key, std::to_string(value));
  });
}

std::string EditProfileFile(const std::string& path, const std::function<bool(IniDocument&)>& edit) {
  if (std::string refusal = CheckReplaceable(path); !refusal.empty()) return refusal;
  std::string content;
  struct stat info {};
  // Only a file that does not exist counts as empty. After any other stat failure the read is
  // still tried and its error returned, so that a file that cannot be read is not replaced by one
  // holding just the edit.
  if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) {
    std::string error;
    if (!ReadWholeFile(path, kProfileFile, content, error)) return error;
  }
  IniDocument document(content);
  if (!document.Editable()) return path + ": UTF-16 text of odd length; it was left unchanged";
  if (!edit(document))
    return path + ": a section, key or value cannot be written into an INI file; it was left unchanged";
  return WriteFileAtomically(path, document.Text());
}

}  // namespace qdr::files
