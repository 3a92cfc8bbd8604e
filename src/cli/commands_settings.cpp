// Commands that change one setting of the driver, each as the window's control does it.
#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "operations/operation_status.h"
#include "operations/write_currents.h"
#include "protocol/device_identity.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr::cli {
namespace {

// Asked by the current command once its four values are accepted and before it starts on a device.
constexpr const char* kCurrentQuestion =
    "You will change the output current. This could damage the LED (max. current of LED!). "
    "Do you want to continue?";

}  // namespace

// The window's copy of register 0x0B after a read-out (bits 6 and 7 are never kept). A
// failed read is refused rather than taken for 0, which would switch every channel off.
int ReadControl(Session& session, int address7, std::uint8_t& control) {
  // Read into a local first, so the caller's control stays untouched when the read fails.
  std::uint8_t value = 0;
  if (const int status = session.Check(ReadRegister(session.Handle(), Address8(address7), reg::kControl, value), address7);
      status != kOk)
    return status;
  // A register value of 0x8F comes back as 0x0F. Mode and Channel build the byte they write from
  // this copy, so a bit 7 found set in the driver is not written back. The function stands outside
  // the unnamed namespaces and so has external linkage.
  control = value & reg::kControlBits;
  return kOk;
}

namespace {

// the channel configuration needs firmware 1100 or later: the window offers it only then
int NeedsChannelConfig(Session& session, int address7) {
  // The version is read from the driver on each call, before the channel configuration is read or
  // written, so older firmware gets neither access.
  InfoBlock block{};
  if (const int status = session.Check(ReadInfoBlock(session.Handle(), Address8(address7), block), address7);
      status != kOk)
    return status;
  if (FirmwareNumber(block) >= kChannelConfigFirmware) return kOk;
  session.Out().Error("the Quadrel at " + DeviceListText(address7) + " has firmware " +
                      RevisionText(block) + "; the channel configuration needs 1.1.0.0 or later");
  return kFailed;
}

// Read, change and write back: keepMask names the bits that survive from the driver, setBits those
// that are added. A caller has to leave the bits it wants to replace out of keepMask, since the OR
// can set a bit but not clear one.
int ChangeChannelConfig(Session& session, std::uint8_t keepMask, std::uint8_t setBits) {
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  if (const int status = NeedsChannelConfig(session, address7); status != kOk) return status;
  std::uint8_t config = 0;
  if (const int status = session.Check(ReadChannelConfig(session.Handle(), Address8(address7), config), address7);
      status != kOk)
    return status;
  // With a count of 4 and tunable white on in the register, channel-count 2 keeps the tunable
  // white bit, drops the old 4 and puts in 2.
  const auto value = static_cast<std::uint8_t>((config & keepMask) | setBits);
  return session.CheckWrite(WriteChannelConfig(session.Handle(), Address8(address7), value), address7);
}

// Form serves both as the usage text and as the start of the error message: "twin on|off: say on
// or off, not "maybe"". The argument is parsed before the driver is contacted, so a wrong word
// sends nothing.
int ChangeOption(Session& session, std::uint8_t bit, const char* form) {
  if (!ArgCount(session, 1, form)) return kUsage;
  bool on = false;
  if (!ParseOnOff(session.Opts().args[0], on))
    return UsageError(session, std::string(form) + ": say on or off, not \"" + session.Opts().args[0] + "\"");
  // The bit is always dropped from what is kept and put back only for on, so off needs no path of
  // its own. ~ works on int and sets the upper bits too; the cast brings the mask back to 8 bits,
  // so a bit of 0x10 would give 0xEF.
  return ChangeChannelConfig(session, static_cast<std::uint8_t>(~bit), on ? bit : 0);
}

}  // namespace

// Mode and channel switches share register 0x0B, so the register is read first and only the mode
// part is replaced. The word is checked before the device is started.
int Mode(Session& session) {
  if (!ArgCount(session, 1, "mode i2c|dmx|dali|sequence")) return kUsage;
  std::uint8_t bits = 0;
  if (!ParseMode(session.Opts().args[0], bits))
    return UsageError(session, "mode: choose i2c, dmx, dali or sequence, not \"" + session.Opts().args[0] + "\"");
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  std::uint8_t control = 0;
  if (const int status = ReadControl(session, address7, control); status != kOk) return status;
  // Keeping just the channel bits clears the old mode completely; an OR onto the whole register
  // would mix the old mode with the new one.
  const auto value = static_cast<std::uint8_t>((control & reg::kChannelBits) | bits);
  return session.CheckWrite(WriteRegister(session.Handle(), Address8(address7), reg::kControl, value), address7);
}

// Changes one bit of register 0x0B and writes the rest back as read, so the mode and the other
// channels stay. Both arguments are checked before anything is sent.
int Channel(Session& session) {
  if (!ArgCount(session, 2, "channel N on|off")) return kUsage;
  int channel = 0;
  bool on = false;
  if (!ParseNumber(session.Opts().args[0], 1, reg::kChannelCount, channel))
    return UsageError(session, "channel: N is 1..4, " + NotNumberText(session.Opts().args[0]));
  if (!ParseOnOff(session.Opts().args[1], on))
    return UsageError(session, "channel: say on or off, not \"" + session.Opts().args[1] + "\"");
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // Channel 1 is bit 0, so channel 3 gives 0x04. The range check above keeps the shift within 0 to
  // 3.
  const std::uint8_t bit = static_cast<std::uint8_t>(1 << (channel - 1));
  std::uint8_t control = 0;
  if (const int status = ReadControl(session, address7, control); status != kOk) return status;
  // With 0x0F in the register, switching channel 3 off gives 0x0B. Setting a bit that is already
  // set, or clearing one that is clear, writes the same value again.
  control = on ? (control | bit) : (control & ~bit);
  return session.CheckWrite(WriteRegister(session.Handle(), Address8(address7), reg::kControl, control), address7);
}

// Checks all four values, asks, and only then starts on the device. The register read and the
// current writes then form one unit under the interrupt guard, so that a first interrupt does not
// cut the sequence in the middle.
int Current(Session& session) {
  if (!ArgCount(session, 4, "current MA1 MA2 MA3 MA4")) return kUsage;
  ChannelCodes codes{};
  for (std::size_t i = 0; i < 4; ++i) {
    int milliamperes = 0;
    const std::string& text = session.Opts().args[i];
    // A value is refused, not rounded: 350 passes and becomes code 70, while 352 leaves a
    // remainder of 2 and ends the command. Since the loop finishes before any transfer, a bad
    // fourth value does not leave three channels changed.
    if (!ParseNumber(text, reg::kMinMilliamps, reg::kMaxMilliamps, milliamperes) ||
        milliamperes % reg::kMilliampsPerCode != 0)
      return UsageError(session, "current: channel " + std::to_string(i + 1) +
                                     " takes 80..1000 mA in steps of 5, " + NotNumberText(text));
    // The range check bounds the code to 16..200, so the cast to a byte loses nothing.
    codes[i] = static_cast<std::uint8_t>(milliamperes / reg::kMilliampsPerCode);
  }
  // Stands before the start on the device, so a refused or negative answer leaves the bus
  // untouched.
  if (const int status = Confirmed(session, kCurrentQuestion); status != kOk) return status;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // Lives until the function returns, so it outlasts the unit below, which is built on it.
  InterruptGuard guard;
  std::uint8_t control = 0;
  // Starts as Clear because nothing has been written yet; WriteCurrents reports through the
  // pointer how it left bit 7 of the control register.
  ControlBit7 bit7 = ControlBit7::Clear;
  TransferStatus status = TransferDone;
  {
    // The block sets the unit's lifetime: it ends at the closing brace, before the outcome is
    // judged. The 1 counts the exchange of ReadControl, the constant those of WriteCurrents, so a
    // further exchange in this block has to be added to the sum.
    const DriverUnit unit(guard, DriverText(address7), 1 + kWriteCurrentsExchanges);
    // Nothing has been written at this point, so a failed read ends the command without a word
    // about bit 7.
    if (const int read = ReadControl(session, address7, control); read != kOk) return AfterUnit(session, address7, read);
    status = WriteCurrents(session.Handle(), Address8(address7), control, codes, &bit7);
  }
  // Tested first, because an abandoned driver must get no further exchange, and the steps below
  // could send or report more.
  if (InterruptGuard::Abandoned()) return kFailed;
  // Covers success as well as a failure that left bit 7 clear; either way the ordinary status
  // check is enough. The other states need the longer message below, which tells a bit known to be
  // set from one that may be.
  if (bit7 == ControlBit7::Clear) return AfterUnit(session, address7, session.Check(status, address7));
  // the driver would take the next write to its currents, whatever sends it
  session.Out().Error(FailureText(status, address7) + "; its control register 0x0B " +
                      (bit7 == ControlBit7::Set ? "was left with bit 7 set" : "may have been left with bit 7 set") +
                      ": send the currents again, or reset it");
  return AfterUnit(session, address7, kFailed);
}

// Writes one channel's level register and needs no read first, because no other setting shares
// that register.
int Level(Session& session) {
  if (!ArgCount(session, 2, "level N VALUE")) return kUsage;
  int channel = 0;
  int value = 0;
  if (!ParseNumber(session.Opts().args[0], 1, reg::kChannelCount, channel))
    return UsageError(session, "level: N is 1..4, " + NotNumberText(session.Opts().args[0]));
  if (!ParseNumber(session.Opts().args[1], reg::kMinLevel, reg::kMaxLevel, value))
    return UsageError(session, "level: VALUE is 0..4095, " + NotNumberText(session.Opts().args[1]));
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // The level registers follow one another, so channel 3 is kLevel1 + 2. The variable has the same
  // name as the namespace reg, but a name before :: is not looked up among variables, so
  // reg::kLevel1 still finds the constant.
  const auto reg = static_cast<std::uint8_t>(reg::kLevel1 + channel - 1);
  // Levels reach 4095, which takes 12 bits, so the value goes out as a word and not as a single
  // byte.
  return session.CheckWrite(WriteRegisterWord(session.Handle(), Address8(address7), reg, value), address7);
}

// The upper limit of 509 leaves room for four channels in a DMX universe of 512 slots: 509, 510,
// 511 and 512.
int StartSlot(Session& session) {
  if (!ArgCount(session, 1, "start-slot N")) return kUsage;
  int slot = 0;
  if (!ParseNumber(session.Opts().args[0], reg::kFirstStartSlot, reg::kLastStartSlot, slot))
    return UsageError(session, "start-slot: N is 1..509, " + NotNumberText(session.Opts().args[0]));
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  return session.CheckWrite(WriteDmxStartSlot(session.Handle(), Address8(address7), slot), address7);
}

// The word is compared exactly, so neither another case nor a short form is taken.
int OutputType(Session& session) {
  if (!ArgCount(session, 1, "output-type linear|logarithmic")) return kUsage;
  const std::string& type = session.Opts().args[0];
  if (type != "linear" && type != "logarithmic")
    return UsageError(session, "output-type: choose linear or logarithmic, not \"" + type + "\"");
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // The register is written whole and is not read first, so logarithmic means all bits 0 and
  // linear just the curve bit. This is the same bit that info tests to name the output type.
  const std::uint8_t value = type == "linear" ? reg::kLinearCurve : 0x00;
  return session.CheckWrite(WriteRegister(session.Handle(), Address8(address7), reg::kOptions, value), address7);
}

// Replaces the count and keeps the DALI option bits, the reverse of what the two option commands
// below do.
int ChannelCount(Session& session) {
  if (!ArgCount(session, 1, "channel-count N")) return kUsage;
  int count = 0;
  if (!ParseNumber(session.Opts().args[0], reg::kMinChannelCount, reg::kMaxChannelCount, count))
    return UsageError(session, "channel-count: N is 1..4, " + NotNumberText(session.Opts().args[0]));
  // The count goes in unshifted, so 3 is written as 3 beside the option bits; any bit outside
  // kDaliOptionBits and the count is written as 0.
  return ChangeChannelConfig(session, reg::kDaliOptionBits, static_cast<std::uint8_t>(count));
}

// Both option commands differ only in their bit and usage text; the firmware check and the keeping
// of the other bits come from ChangeOption.
int TunableWhite(Session& session) { return ChangeOption(session, reg::kTunableWhite, "tunable-white on|off"); }

int Twin(Session& session) { return ChangeOption(session, reg::kTwinMode, "twin on|off"); }

}  // namespace qdr::cli
