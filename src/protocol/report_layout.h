#pragma once
// Byte layout of the interface module's I2C reports. The behaviour lives in transfer.cpp
// and register_commands.cpp; this header only says where each byte goes.
#include <cstddef>
#include <cstdint>

namespace qdr::report {

inline constexpr std::size_t kMaxSize = 64;  // the largest report; every transfer owns one buffer

// report ids (byte 0)
inline constexpr std::uint8_t kSwitchId = 0x01;  // I2C function on or off
inline constexpr std::uint8_t kWriteId = 0x02;   // I2C write request
inline constexpr std::uint8_t kReadId = 0x03;    // I2C read request

// I2C switch report
inline constexpr std::size_t kSwitchState = 1;  // 1 on, 0 off

// write request: byte 1 is 0xC0 plus the bytes that follow it (address, register, data)
inline constexpr std::size_t kCount = 1;
inline constexpr std::size_t kAddress = 2;
inline constexpr std::size_t kRegister = 3;
inline constexpr std::size_t kWriteData = 4;
inline constexpr std::uint8_t kWriteCountBase = 0xC0;

// read request: byte 1 is the number of bytes to read, byte 2 the address with bit 0 set
inline constexpr std::uint8_t kReadBit = 0x01;

// reply: byte 1 is the number of data bytes it carries, the data start at byte 2
inline constexpr std::size_t kReplyCount = 1;
inline constexpr std::size_t kReplyData = 2;

// 7-bit bus addresses: every driver answers at one of 1..127; 0 is the general call, which
// every driver receives
inline constexpr std::uint8_t kGeneralCall = 0x00;
inline constexpr int kFirstAddress7 = 0x01;
inline constexpr int kLastAddress7 = 0x7F;

// the room for data in one reply of the given report size
constexpr std::size_t ReplyDataRoom(std::size_t reportSize) {
  return reportSize > kReplyData ? reportSize - kReplyData : 0;
}

}  // namespace qdr::report
