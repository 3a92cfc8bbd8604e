/*
 * Turns counts, places, setting differences and file paths into the wording the installation view
 * shows, and looks up modules and counts drivers in a snapshot. The functions keep no state: each
 * builds its result from its arguments on every call.
 */
#pragma once
// The words the installation view uses for drivers, modules, places and settings.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "operations/installation_diff.h"
#include "platform/translated.h"
#include "protocol/device_identity.h"

namespace qdr::ui::installation_text {

inline QString Caption() { return QCoreApplication::translate("CInstallationDlg", "Installation"); }
// Description and pattern alternate between the bars, and a double bar ends the list; a
// translation has to keep the bars and the patterns.
inline QString SnapshotFilter() {
  return QCoreApplication::translate("CInstallationDlg", "Snapshot (*.json)|*.json|All Files (*.*)|*.*||");
}

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// Only a count of 1 takes the singular; 0 gives "0 drivers".
inline QString Drivers(std::size_t count) {
  return count == 1 ? QCoreApplication::translate("CInstallationDlg", "1 driver")
                    : QCoreApplication::translate("CInstallationDlg", "%1 drivers").arg(count);
}

inline QString Modules(std::size_t count) {
  return count == 1 ? QCoreApplication::translate("CInstallationDlg", "1 module")
                    : QCoreApplication::translate("CInstallationDlg", "%1 modules").arg(count);
}

inline QString PlaceText(const DriverPlace& place) {
  return QCoreApplication::translate("CInstallationDlg", "module %1, %2")
      .arg(Q(place.module), Q(DeviceListText(place.address7)));
}

inline QString DifferenceNames(const std::vector<SettingDifference>& differences) {
  QStringList names;
  for (const auto& d : differences) names << TranslatedSetting(d.name);
  return names.join(QStringLiteral(", "));
}

// "current 1 350 mA, mode DMX 512": what a write changes, the saved values
inline QString Writes(const std::vector<SettingDifference>& differences) {
  QStringList writes;
  for (const auto& d : differences)
    writes << QStringLiteral("%1 %2").arg(TranslatedSetting(d.name), TranslatedSetting(d.expected));
  return writes.join(QStringLiteral(", "));
}

inline std::size_t DriverCount(const InstallationSnapshot& snapshot) {
  std::size_t count = 0;
  for (const auto& module : snapshot.modules) count += module.drivers.size();
  return count;
}

// Gives the first module with this serial, or -1 when none has it. The view uses the index as
// RowPlace::module, where -1 matches no row of a driver that was read.
inline int ModuleIndex(const InstallationSnapshot& live, const std::string& serial) {
  for (std::size_t i = 0; i < live.modules.size(); ++i)
    if (live.modules[i].serial == serial) return static_cast<int>(i);
  return -1;
}


}  // namespace qdr::ui::installation_text
