#pragma once
// A simulated bench installed as the kit for one test, with instant time-outs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/kit_backend.h"
#include "bench/sim_backend.h"
#include "protocol/transfer.h"

namespace qdr::test {

inline sim::DriverState MakeDriver(std::uint8_t address7, std::uint32_t serial = 0x12345678,
                                   std::uint16_t firmware = 0x1100) {
  sim::DriverState driver;
  driver.address = address7;
  driver.serial = serial;
  driver.firmware = firmware;
  return driver;
}

inline sim::ModuleConfig MakeModule(std::uint16_t product,
                                    std::vector<sim::DriverState> drivers = {},
                                    std::string serial = "00001234") {
  sim::ModuleConfig module;
  module.product = product;
  module.serial = std::move(serial);
  module.drivers = std::move(drivers);
  return module;
}

class BenchTest : public ::testing::Test {
 protected:
  // Installs a bench of these modules and opens the kit; returns the first module's handle.
  ViakitHandle Start(std::vector<sim::ModuleConfig> modules) {
    sim::BenchConfig config;
    config.instantTimeouts = true;
    config.modules = std::move(modules);
    auto backend = std::make_unique<sim::SimBackend>(std::move(config));
    bench_ = backend.get();
    kit::UseBackend(std::move(backend));
    return ViakitOpen();
  }
  // One module of product with drivers at these 7-bit addresses, I2C function switched on.
  ViakitHandle StartWith(std::uint16_t product, std::vector<std::uint8_t> addresses = {0x20}) {
    std::vector<sim::DriverState> drivers;
    for (const auto address : addresses) drivers.push_back(MakeDriver(address));
    ViakitHandle handle = Start({MakeModule(product, std::move(drivers))});
    SetI2cMode(handle, 1);
    ClearLog();
    return handle;
  }

  void TearDown() override { kit::UseBackend(nullptr); }

  std::vector<std::string> Lines() const { return bench_->Log().Lines(); }
  std::vector<std::string> Written() const { return bench_->Log().WrittenLines(); }
  void ClearLog() { bench_->Log().Clear(); }
  sim::SimDriver& Driver(std::uint8_t address7, std::size_t module = 0) {
    auto* driver = bench_->Driver(module, address7);
    EXPECT_NE(driver, nullptr);
    return *driver;
  }

  sim::SimBackend* bench_ = nullptr;
};

}  // namespace qdr::test
