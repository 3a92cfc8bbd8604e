/*
 * Checks that settings survive a reset by comparing a read-out from before with one from after.
 * Each step runs only if the one before it succeeded, and the status tells where it ended.
 */
#include "operations/kept_check.h"

#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr {

KeptCheck CheckKeptAfterReset(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& expected) {
  KeptCheck check;
  check.status = WriteCommand(handle, address8, reg::kResetCommand);
  if (check.status != TransferDone) return check;
  check.status = ReadOut(handle, address8, check.readBack, false).status;
  if (check.status != TransferDone) return check;
  // Settings() is dereferenced only after a read-out that ended in TransferDone.
  check.differences = CompareSettings(SettingsAsKept(expected), *check.readBack.Settings(),
                                      check.readBack.channelConfig.has_value());
  return check;
}

// No differences give an empty text.
std::string KeptDifferenceText(const std::vector<SettingDifference>& differences) {
  std::string text;
  for (const auto& difference : differences)
    text += (text.empty() ? "" : "; ") + difference.name + " is " + difference.actual + ", expected " +
            difference.expected;
  return text;
}

// The read-out must come before the store and reset, as it is the only record of what should be
// kept. A failure in the final check shows in kept.status, not in the outer status.
CheckedStore StoreAndCheckKept(ViakitHandle handle, std::uint8_t address8) {
  CheckedStore result;
  DeviceReadOut before;
  result.status = ReadOut(handle, address8, before, false).status;
  if (result.status != TransferDone) return result;
  result.store = StoreSettings(handle, address8, std::nullopt);
  result.status = result.store.status;
  if (result.status != TransferDone) return result;
  result.kept = CheckKeptAfterReset(handle, address8, *before.Settings());
  return result;
}

}  // namespace qdr
