#pragma once
// A configuration file read for a driver: a file that holds no configuration at all would
// put zeros into every register, so it is refused, and a file that lacks some keys is
// worth a warning.
#include <string>

#include "files/configuration_file.h"

namespace qdr::files {

// LoadConfiguration, then the check. Returns false with error naming the path and the
// reason when the file cannot be read, has no setup section, or its setup section holds
// none of the thirteen keys; out is then unchanged. On success warning is "" or names the
// keys the file lacks, each of which was read as 0.
[[nodiscard]] bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, std::string& error,
                                              std::string& warning);

}  // namespace qdr::files
