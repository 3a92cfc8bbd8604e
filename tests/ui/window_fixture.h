#pragma once
// The main window on a simulated bench with instant time-outs, offscreen: benches of
// drivers with the default bench's settings, the window shown until its automatic connect
// has run, and the reports the drivers received.
#include <QComboBox>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "bench/bench_file.h"
#include "lock_holder.h"
#include "kit/exchange_log.h"
#include "kit/kit_backend.h"
#include "bench/sim_backend.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "protocol/register_map.h"
#include "resources/dialog_tabcontrol.h"

namespace qdr::test {

// A driver with the default bench's settings: four channels on at 350 mA and half level,
// linear curve, start slot 1, four DALI/DMX channels.
inline sim::DriverState WindowDriver(std::uint8_t address, std::uint16_t firmware = 0x1100) {
  sim::DriverState driver = MakeDriver(address, 0x12345678, firmware);
  driver.registers[reg::kControl] = reg::kChannelBits;
  for (int channel = 0; channel < reg::kChannelCount; ++channel) {
    driver.registers[static_cast<std::size_t>(reg::kCurrent1 + channel)] = 350 / reg::kMilliampsPerCode;
    driver.registers[static_cast<std::size_t>(reg::kLevel1 + channel)] = 0x800;
  }
  driver.registers[reg::kOptions] = reg::kLinearCurve;
  driver.registers[reg::kDmxStartSlot] = reg::kFirstStartSlot;
  driver.registers[reg::kChannelConfig] = reg::kMaxChannelCount;
  driver.stored = driver.registers;
  return driver;
}

// The reports module received, as trace lines.
inline QStringList Written(const sim::SimBackend* bench, unsigned module = 0) {
  QStringList lines;
  for (const auto& record : bench->Log().Records())
    if (record.module == module && record.direction == kit::ExchangeRecord::Direction::Written)
      lines << QString::fromStdString(kit::FormatExchange(record));
  return lines;
}

// "02 C3 40 0B" as the trace line of an 8-byte report on pipe 1.
inline QString Padded(const QString& bytes) {
  QString line = QStringLiteral("> p1 ") + bytes;
  while (line.size() < 5 + 23) line += QStringLiteral(" 00");
  return line;
}

// Installs a bench of these modules as the kit; instant time-outs unless real ones are asked.
inline sim::SimBackend* UseWindowBench(std::vector<sim::ModuleConfig> modules, bool instant = true) {
  sim::BenchConfig config;
  config.instantTimeouts = instant;
  config.modules = std::move(modules);
  auto backend = std::make_unique<sim::SimBackend>(config);
  sim::SimBackend* bench = backend.get();
  kit::UseBackend(std::move(backend));
  return bench;
}

// Installs the default bench, saved to the file at path, as the kit while another process
// holds that file, as a second configurator would. Returns the holder (end it with
// EndHolder), or -1 when something of that failed.
inline pid_t UseBenchHeldElsewhere(const std::string& path) {
  if (!sim::SaveBenchFile(path, sim::DefaultBench()).empty()) return -1;
  const pid_t other = HoldElsewhere(path);
  if (other <= 0) return -1;
  std::string error;
  auto bench = sim::MakeSimulatedBench(path, error);
  if (!bench) {
    EndHolder(other);
    return -1;
  }
  kit::UseBackend(std::move(bench));
  return other;
}

// Shows the window and waits until its automatic connect has run.
inline void ShowAndConnect(ui::CqdrconfiguratorDlg& dialog) {
  bool done = false;
  dialog.SetAfterAutoConnect([&done] { done = true; });
  dialog.show();
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

inline QString Pane(ui::CqdrconfiguratorDlg& dialog, int pane) { return dialog.Status()->Text(pane); }

// The user's choice in a list: the selection, then the list's notification.
inline void Choose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}

inline void ClickTab(ui::CqdrconfiguratorDlg& dialog, int tab) {
  QTabBar* bar = dialog.modeTabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
}

}  // namespace qdr::test
