#pragma once
// Times as files and logs write them.
#include <string>

namespace qdr {

// Now in UTC, ISO 8601 to the second: "2026-12-15T11:40:00Z".
[[nodiscard]] std::string NowIso8601();

}  // namespace qdr
