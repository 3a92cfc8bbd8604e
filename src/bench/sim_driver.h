#pragma once
// A simulated Quadrel driver as its bus sees it: a register pointer, registers that run on
// into the following ones, 12-bit registers as two bytes, the information block, the store
// and reset commands, the channel test and the sequence transfer.
#include <cstdint>
#include <span>
#include <vector>

#include "bench/bench_config.h"

namespace qdr::sim {

class SimDriver {
 public:
  explicit SimDriver(const DriverState& state) : state_(state) {}

  const DriverState& State() const { return state_; }
  DriverState& State() { return state_; }

  // One I2C write addressed to this driver: the register, then its data. A write of the
  // register alone only sets the pointer for the next read.
  void Write(std::span<const std::uint8_t> bytes);

  // One I2C read of count bytes. Right after a pointer write it reads the registers from
  // the pointer on; any other read answers the transfer status: byte 0 = 0 and byte 1 =
  // the error code when one is set, else 01 00.
  std::vector<std::uint8_t> Read(std::size_t count);

  // A write to the general-call address: register 0x0B takes the mode for every driver,
  // register 0x04 moves every driver to the 7-bit address it carries.
  void GeneralCall(std::span<const std::uint8_t> bytes);

  // Power lost and back: the driver runs with its stored copy again.
  void PowerCycle();

  // A driver that went silent at the store command (muteOnStore) takes no write and
  // answers no read till the kit closes: its module leaves it out of the bus.
  bool Silent() const { return silent_; }
  // Store commands it received since the kit opened, carried out or not.
  unsigned Stores() const { return stores_; }

 private:
  void WriteByteRegister(std::size_t reg, std::uint8_t value);
  std::uint8_t InfoBlockByte(std::size_t offset) const;

  DriverState state_;
  std::size_t pointer_ = 0;
  bool pointerFresh_ = false;  // the last transaction set the pointer and nothing else
  std::size_t infoOffset_ = 0;
  bool uploadOpen_ = false;
  std::vector<std::uint8_t> upload_;
  bool silent_ = false;
  unsigned stores_ = 0;
};

}  // namespace qdr::sim
