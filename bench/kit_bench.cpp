// Host-side cost of the protocol on the simulated bench with instant time-outs: what the
// configurator itself spends per exchange, per device read-out and per bus scan, apart
// from the time the USB link takes (about 2 ms per write-and-reply round trip).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/kit_backend.h"
#include "bench/sim_backend.h"
#include "operations/bus_scan.h"
#include "operations/read_out.h"
#include "protocol/register_commands.h"
#include "protocol/transfer.h"

namespace {

ViakitHandle OpenBench(std::uint16_t product) {
  qdr::sim::BenchConfig config;
  config.instantTimeouts = true;
  qdr::sim::ModuleConfig module;
  module.product = product;
  qdr::sim::DriverState driver;
  driver.address = 0x20;
  driver.serial = 0x12345678;
  driver.firmware = 0x1100;
  module.drivers.push_back(driver);
  config.modules.push_back(module);
  qdr::kit::UseBackend(std::make_unique<qdr::sim::SimBackend>(config));
  ViakitHandle handle = ViakitOpen();
  qdr::SetI2cMode(handle, 1);
  return handle;
}

void RegisterExchange(benchmark::State& state) {
  ViakitHandle handle = OpenBench(static_cast<std::uint16_t>(state.range(0)));
  std::uint8_t value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdr::WriteRegister(handle, 0x40, 0x0B, value++ & 0x3F));
  state.SetItemsProcessed(state.iterations());
  qdr::kit::UseBackend(nullptr);
}
BENCHMARK(RegisterExchange)->Arg(0x1501)->Arg(0x1503);

// the read-out after a selection, with the mode written back
void DeviceReadOut(benchmark::State& state) {
  ViakitHandle handle = OpenBench(static_cast<std::uint16_t>(state.range(0)));
  for (auto _ : state) {
    qdr::DeviceReadOut readOut;
    benchmark::DoNotOptimize(qdr::ReadOut(handle, 0x40, readOut, true).status);
  }
  qdr::kit::UseBackend(nullptr);
}
BENCHMARK(DeviceReadOut)->Arg(0x1501)->Arg(0x1503);

// the 127 probes of a bus scan, without the pauses between them
void BusScan(benchmark::State& state) {
  ViakitHandle handle = OpenBench(0x1501);
  for (auto _ : state)  // an instant bench skips the pauses
    benchmark::DoNotOptimize(qdr::ScanBus(handle, [](int, bool) { return true; }).found.size());
  qdr::kit::UseBackend(nullptr);
}
BENCHMARK(BusScan);

// A register exchange as the window's bus monitor sees it: no receiver (the monitor closed:
// no line is made), and a receiver that keeps each line (the monitor open).
void ExchangeWithMonitor(benchmark::State& state) {
  ViakitHandle handle = OpenBench(0x1501);
  std::vector<std::string> kept;
  if (state.range(0) != 0)
    qdr::kit::SetMonitorSink([&kept](std::string_view line) {
      if (kept.size() >= 5000) kept.clear();
      kept.emplace_back(line);
    });
  std::uint8_t value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qdr::WriteRegister(handle, 0x40, 0x0B, value++ & 0x3F));
  state.SetItemsProcessed(state.iterations());
  qdr::kit::SetMonitorSink(nullptr);
  qdr::kit::UseBackend(nullptr);
}
BENCHMARK(ExchangeWithMonitor)->ArgName("monitor")->Arg(0)->Arg(1);

}  // namespace
