// doctor: why no module is found, and what fixes it.
#include <unistd.h>

#include <cstdlib>

#include "cli/commands.h"
#include "common/user_folders.h"
#include "operations/doctor.h"
#include "kit/hid/kit_settings.h"
#include "kit/hid/udev_rule.h"
#include "kit/hid/vendor_setup.h"

namespace qdr::cli {
namespace {

// The ID is parsed before anything else, so a malformed one ends as a usage error with no file
// touched.
int Setup(Session& session) {
  const std::string& given = session.Opts().setup;
  const auto vendorId = hid::ParseVendorId(given);
  if (!vendorId) return UsageError(session, "--setup \"" + given + "\" " + hid::kVendorIdForm + "; nothing was written");
  const char* const variable = std::getenv(hid::kVendorIdVariable);
  // The fields are filled by position, so their order must follow SetupInput. A variable that is
  // set but empty is passed as nullopt, as if unset, and the effective user decides the last
  // field, so a run under sudo counts as root.
  const hid::SetupInput input{hid::UserSettingsPath(), ConfigFolder() + "/" + hid::kUdevRuleName,
                              hid::kLocalRulesFolder,
                              variable != nullptr && *variable != '\0' ? std::optional<std::string>(variable)
                                                                        : std::nullopt,
                              ::geteuid() == 0};
  const hid::SetupResult result = hid::SetUpVendorId(*vendorId, input);
  for (const auto& line : result.lines) session.Out().Out(line);
  for (const auto& error : result.errors) session.Out().Error(error);
  // Lines and errors can both have been printed; a single error makes the status kFailed.
  return result.errors.empty() ? kOk : kFailed;
}

}  // namespace

int Doctor(Session& session) {
  if (!ArgCount(session, 0, "doctor [--setup VENDOR_ID]")) return kUsage;
  // With --setup the command only sets up the ID; no diagnosis runs.
  if (!session.Opts().setup.empty()) return Setup(session);
  hid::DoctorInput input{hid::ReadKitSettings(), hid::StandardRuleFolders(), session.Opts().simulate,
                         session.Opts().benchFile};
  // RunDoctor takes the library by reference, so it is held here until the report is made.
  const auto library = hid::MakeHidapiLibrary();
  const hid::DoctorReport report = hid::RunDoctor(*library, input);
  for (const auto& line : report.lines) session.Out().Out(line);
  return report.AllWell() ? kOk : kFailed;
}

}  // namespace qdr::cli
