#pragma once
// The Quadrel's registers as the configurator uses them.
#include <cstddef>
#include <cstdint>

namespace qdr::reg {

inline constexpr std::uint8_t kInfoBlock = 0x01;      // read: length byte, serial, firmware
inline constexpr std::uint8_t kCurrent1 = 0x02;       // 0x02..0x05: current code per channel
inline constexpr std::uint8_t kLevel1 = 0x06;         // 0x06..0x09: 12-bit output level
inline constexpr std::uint8_t kTestResult = 0x0A;     // two bits per channel
inline constexpr std::uint8_t kControl = 0x0B;        // channel enables, mode bits 4..5
inline constexpr std::uint8_t kOptions = 0x0C;        // bit 6 linear curve; 0x80 test; 0x20 upload
inline constexpr std::uint8_t kDmxStartSlot = 0x0D;   // 12-bit, 1..509
inline constexpr std::uint8_t kCommand = 0x0E;        // 0x72 store, 0x80 reset
inline constexpr std::uint8_t kSequenceData = 0x0F;   // sequence bytes during an upload
inline constexpr std::uint8_t kChannelConfig = 0x11;  // channel count, twin, tunable white
// written only to the general-call address: the new 7-bit address of every driver
inline constexpr std::uint8_t kNewAddress = 0x04;

inline constexpr std::uint8_t kStoreCommand = 0x72;
inline constexpr std::uint8_t kResetCommand = 0x80;
inline constexpr std::uint8_t kTestStart = 0x80;
inline constexpr std::uint8_t kUploadOpen = 0x20;
inline constexpr std::uint8_t kUploadClose = 0x00;

// register 0x0B, control: bit n-1 switches channel n on, bits 4..5 the operating mode, bit 7
// only in the write just before a current write
inline constexpr std::uint8_t kChannelBits = 0x0F;
inline constexpr std::uint8_t kModeBits = 0x30;
inline constexpr std::uint8_t kControlBits = kModeBits | kChannelBits;  // what the window keeps
inline constexpr std::uint8_t kModeI2c = 0x00;
inline constexpr std::uint8_t kModeDmx = 0x10;
inline constexpr std::uint8_t kModeDali = 0x20;
inline constexpr std::uint8_t kModeSequence = 0x30;
inline constexpr std::uint8_t kCurrentsFollow = 0x80;  // bit 7 of 0x0B before a current write
inline constexpr std::uint8_t kLinearCurve = 0x40;     // bit 6 of 0x0C

// register 0x11, channel configuration
inline constexpr std::uint8_t kChannelCountBits = 0x0F;  // DALI/DMX channels, 1..4
inline constexpr std::uint8_t kDaliOptionBits = 0xF0;    // the DALI page's half
inline constexpr std::uint8_t kTwinMode = 0x40;
inline constexpr std::uint8_t kTunableWhite = 0x80;
inline constexpr int kMinChannelCount = 1;
inline constexpr int kMaxChannelCount = 4;

inline constexpr int kChannelCount = 4;  // outputs of a driver, channels 1..4

// registers 0x02..0x05: current codes, 5 mA each; the configurator keeps 80..1000 mA
inline constexpr int kMilliampsPerCode = 5;
inline constexpr std::uint8_t kMinCurrentCode = 16;
inline constexpr std::uint8_t kMaxCurrentCode = 200;
inline constexpr int kMinMilliamps = kMinCurrentCode * kMilliampsPerCode;  // 80
inline constexpr int kMaxMilliamps = kMaxCurrentCode * kMilliampsPerCode;  // 1000

// registers 0x06..0x09: output levels, 12 bits
inline constexpr int kMinLevel = 0;
inline constexpr int kMaxLevel = 4095;
inline constexpr int kWordMask = 0x0FFF;  // a 12-bit register keeps these bits of a value

// register 0x0D: the four DMX slots the driver listens to start here
inline constexpr int kFirstStartSlot = 1;
inline constexpr int kLastStartSlot = 509;

// register 0x0F takes a light sequence of this many bytes
inline constexpr std::size_t kSequenceLength = 255;

}  // namespace qdr::reg
