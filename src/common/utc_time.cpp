/*
 * Formats the current system time as a UTC timestamp through gmtime_r and strftime.
 */
#include "common/utc_time.h"

#include <ctime>

namespace qdr {

std::string NowIso8601() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace qdr
