#pragma once
// The Quadrel's registers as the configurator uses them.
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

inline constexpr std::uint8_t kChannelBits = 0x0F;
inline constexpr std::uint8_t kModeBits = 0x30;
inline constexpr std::uint8_t kModeI2c = 0x00;
inline constexpr std::uint8_t kModeDmx = 0x10;
inline constexpr std::uint8_t kModeDali = 0x20;
inline constexpr std::uint8_t kModeSequence = 0x30;
inline constexpr std::uint8_t kCurrentsFollow = 0x80;  // bit 7 of 0x0B before a current write
inline constexpr std::uint8_t kLinearCurve = 0x40;     // bit 6 of 0x0C

}  // namespace qdr::reg
