#include "common/phrase.h"

namespace qdr {

std::string Phrase::English() const {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // %1..%9, as Qt's arg() reads them for up to nine values
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      const auto index = static_cast<std::size_t>(p[1] - '1');
      if (index < args.size()) {
        out += args[index];
        ++p;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace qdr
