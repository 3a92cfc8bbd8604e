// Feeds arbitrary bytes to the INI document. Unedited, it must give back the bytes it was
// made from; when it is editable (all but UTF-16 text of odd length), values set must read
// back from the written text, keys not set must keep their values, and the written text
// must come back unchanged too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "files/ini_document.h"

namespace {

struct Entry {
  const char* section;
  const char* key;
  const char* value;
};

constexpr Entry kSet[] = {{"setup", "mode_0", "17"}, {"Setup", "DIMM_CH2", "-5"}, {"new section", "a key", "v = 1"}};
constexpr Entry kKept[] = {{"setup", "dimm_ch1", ""}, {"other", "k", ""}, {"", "", ""}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qdr::files::IniDocument;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniDocument document(text);
  if (document.Text() != text) std::abort();

  std::optional<std::string> kept[std::size(kKept)];
  for (std::size_t i = 0; i < std::size(kKept); ++i) {
    kept[i] = document.Get(kKept[i].section, kKept[i].key);
    // a UTF-16 text's code units come back as sequences of up to three bytes
    if (kept[i] && kept[i]->size() > 3 * IniDocument::kValueLimit) std::abort();
  }
  if (!document.Editable()) return 0;

  for (const auto& entry : kSet)
    if (!document.Set(entry.section, entry.key, entry.value)) std::abort();
  const std::string written = document.Text();
  const IniDocument again(written);
  if (!again.Editable() || again.Text() != written) std::abort();
  for (const auto& entry : kSet)
    if (again.Get(entry.section, entry.key) != std::string(entry.value)) std::abort();
  for (std::size_t i = 0; i < std::size(kKept); ++i)
    if (again.Get(kKept[i].section, kKept[i].key) != kept[i]) std::abort();
  return 0;
}
