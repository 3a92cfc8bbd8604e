/*
 * Plays one driver on an I2C bus on top of its DriverState. A write of the register alone arms the
 * next read to return registers; without that, a read returns the transfer status. Data bytes run
 * through consecutive registers, and WriteByteRegister gives the byte-wide ones their side
 * effects: locked currents, channel test, store and reset. A sequence transfer spans several
 * writes: the options register opens it, the sequence register collects the bytes, and a further
 * options write ends it.
 */
#include "bench/sim_driver.h"

#include <algorithm>

#include "protocol/register_map.h"
#include "protocol/report_layout.h"

namespace qdr::sim {
namespace {
constexpr std::size_t kInfoBlockLength = 7;  // length byte, four serial bytes, two firmware bytes
constexpr std::size_t kUploadLimit = 4096;   // the driver's receive buffer; more is dropped
}  // namespace

void SimDriver::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::size_t reg = bytes[0];
  if (bytes.size() == 1) {
    pointer_ = reg;
    pointerFresh_ = true;
    // Each pointer write starts the information block again from its first byte.
    infoOffset_ = 0;
    return;
  }
  pointerFresh_ = false;
  // Word registers take the low byte first. With 0x123 in the register, the byte 0x56 makes it
  // 0x156 and a following 0x07 makes it 0x756. If the write ends after the low byte, the upper
  // four bits keep their old value.
  bool highHalf = false;
  for (const std::uint8_t value : bytes.subspan(1)) {
    if (reg == reg::kSequenceData) {
      // the sequence register is a stream: the pointer stays on it
      if (uploadOpen_ && upload_.size() < kUploadLimit) upload_.push_back(value);
      continue;
    }
    // Bytes that run past the last register are swallowed, which also keeps the index below within
    // the array.
    if (reg >= kRegisterCount) continue;
    auto& word = state_.registers[reg];
    if (IsWordRegister(reg)) {
      if (!highHalf) {
        word = static_cast<std::uint16_t>((word & 0xF00) | value);
        highHalf = true;
        continue;
      }
      word = static_cast<std::uint16_t>((word & 0x0FF) | ((value & 0x0F) << 8));
      highHalf = false;
      ++reg;
      continue;
    }
    WriteByteRegister(reg, value);
    ++reg;
    if (silent_) return;  // what follows the store command is not taken either
  }
  pointer_ = reg;
}

void SimDriver::WriteByteRegister(std::size_t reg, std::uint8_t value) {
  auto& registers = state_.registers;
  switch (reg) {
    case reg::kInfoBlock:
    case reg::kTestResult:
      return;  // read-only
    case reg::kCurrent1:
    case reg::kCurrent1 + 1:
    case reg::kCurrent1 + 2:
    case reg::kCurrent1 + 3:
      // the currents are locked unless the control write just before set bit 7; the lock
      // closes again after the last current register
      if ((registers[reg::kControl] & reg::kCurrentsFollow) == 0) return;
      registers[reg] = value;
      // Only the fourth current closes the lock; a write that stops at the third leaves the bit
      // set and the currents open.
      if (reg == reg::kCurrent1 + 3) registers[reg::kControl] &= ~reg::kCurrentsFollow;
      return;
    case reg::kOptions:
      registers[reg] = value;
      if (value & reg::kTestStart) registers[reg::kTestResult] = state_.testResult;
      // The whole value must match, not just a bit. Opening again discards what was collected so
      // far, and any other value ends an open transfer, whether or not its bytes are kept.
      if (value == reg::kUploadOpen) {
        uploadOpen_ = true;
        upload_.clear();
      } else if (uploadOpen_) {
        // the driver keeps a sequence only from a whole, clean transfer closed with 0x00
        if (value == reg::kUploadClose && upload_.size() == kSequenceLength &&
            state_.transferError == 0)
          std::copy(upload_.begin(), upload_.end(), state_.sequence.begin());
        uploadOpen_ = false;
        upload_.clear();
      }
      return;
    case reg::kCommand:
      if (value == reg::kStoreCommand) {
        // Counted before the outcome is known, so a store that mutes the driver or is forgotten
        // counts too. The command value itself is not kept in the register.
        ++stores_;
        if (state_.muteOnStore.value_or(false)) silent_ = true;
        else if (!state_.forgetsStore.value_or(false)) state_.stored = registers;
      }
      if (value == reg::kResetCommand) registers = state_.stored;
      return;
    default:
      registers[reg] = value;
  }
}

// Serial and firmware go out low byte first: serial 0x12345678 gives 0x78 at offset 1 and 0x12 at
// offset 4.
std::uint8_t SimDriver::InfoBlockByte(std::size_t offset) const {
  const auto& raw = state_.infoBlock;
  if (!raw.empty()) return offset < raw.size() ? raw[offset] : 0xFF;  // past its end the bus idles high
  switch (offset) {
    case 0: return kInfoBlockLength;
    case 1: case 2: case 3: case 4:
      return static_cast<std::uint8_t>(state_.serial >> (8 * (offset - 1)));
    case 5: return static_cast<std::uint8_t>(state_.firmware & 0xFF);
    case 6: return static_cast<std::uint8_t>(state_.firmware >> 8);
    default: return 0xFF;
  }
}

std::vector<std::uint8_t> SimDriver::Read(std::size_t count) {
  std::vector<std::uint8_t> data;
  data.reserve(count);
  if (!pointerFresh_) {
    // With transfer error 5, a read of three bytes gives 00 05 00; with none it gives 01 00 00.
    // The count checks keep reads of zero or one byte within the vector.
    data.assign(count, 0);
    if (count > 0) data[0] = state_.transferError != 0 ? 0 : 1;
    if (count > 1) data[1] = state_.transferError;
    return data;
  }
  // The pointer serves one read. Another read without a new pointer write gets the transfer status
  // instead.
  pointerFresh_ = false;
  bool highHalf = false;
  std::size_t reg = pointer_;
  while (data.size() < count) {
    // The register does not advance here, so the rest of the read stays in the information block
    // while its offset moves on.
    if (reg == reg::kInfoBlock) {
      data.push_back(InfoBlockByte(infoOffset_++));
      continue;
    }
    if (reg >= kRegisterCount) {
      data.push_back(0);
      continue;
    }
    const std::uint16_t value = reg == reg::kCommand ? 0 : state_.registers[reg];
    // A word takes two turns of the loop, so 0x756 is read as 56 07. An odd count can end on the
    // low byte alone.
    if (IsWordRegister(reg) && !highHalf) {
      data.push_back(static_cast<std::uint8_t>(value & 0xFF));
      highHalf = true;
      continue;
    }
    data.push_back(static_cast<std::uint8_t>(highHalf ? (value >> 8) & 0x0F : value & 0xFF));
    highHalf = false;
    ++reg;
  }
  pointer_ = reg;
  return data;
}

// Needs a register and a value; further bytes are ignored. An address outside the permitted range
// leaves the driver where it is.
void SimDriver::GeneralCall(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return;
  if (bytes[0] == reg::kControl) state_.registers[reg::kControl] = bytes[1];
  if (bytes[0] == reg::kNewAddress && bytes[1] >= report::kFirstAddress7 && bytes[1] <= report::kLastAddress7)
    state_.address = bytes[1];
}

// An unfinished upload is lost with the power, while the kept sequence stays. The silent flag and
// the store count also stay, since they last until the kit closes.
void SimDriver::PowerCycle() {
  state_.registers = state_.stored;
  pointer_ = 0;
  pointerFresh_ = false;
  infoOffset_ = 0;
  uploadOpen_ = false;
  upload_.clear();
}

}  // namespace qdr::sim
