#pragma once
// One command per kind of register access. Each is a single exchange of the transfer layer;
// a read first points the register pointer at its register, and fails with that write when
// it did not go through.
// Requests carry address8, the 8-bit form of the device address with bit 0 clear.
#include <array>
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

using ChannelCodes = std::array<std::uint8_t, 4>;

// Writes: each returns the exchange's status.
// [02 C3 a reg value]
TransferStatus WriteRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                             std::uint8_t value);
// [02 C4 a reg lo hi]: only the low 12 bits of value are sent (4096 sends 00 00)
TransferStatus WriteRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                                 int value);
// [02 C6 a 02 c1 c2 c3 c4]: the four current codes into registers 0x02..0x05
TransferStatus WriteChannelCurrents(ViakitHandle handle, std::uint8_t address8,
                                    const ChannelCodes& currents);
// [02 C3 a 0B value|80]: the control register with bit 7 set, just before a current write
TransferStatus WriteControlBit7(ViakitHandle handle, std::uint8_t address8, std::uint8_t value);
// [02 C4 a 0D lo hi]
TransferStatus WriteDmxStartSlot(ViakitHandle handle, std::uint8_t address8, int value);
// [02 C3 a 0E value]: 0x72 store, 0x80 reset
TransferStatus WriteCommand(ViakitHandle handle, std::uint8_t address8, std::uint8_t value);
// [02 C3 a 11 value]
TransferStatus WriteChannelConfig(ViakitHandle handle, std::uint8_t address8, std::uint8_t value);
// [02 C3 00 0B modeBits|0F] to the general-call address: every driver takes the mode with
// all four channels on
TransferStatus BroadcastMode(ViakitHandle handle, std::uint8_t modeBits);

// Reads. A reply that carries no data bytes is no answer (TransferNoAnswer): no driver
// took the request, and the zeros in it are not a register's.
//
// The value read, or 0 when the request or the reply failed or nobody answered (a failed
// read cannot be told from a register holding 0).
[[nodiscard]] std::uint8_t ReadRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg);
[[nodiscard]] std::uint8_t ReadTestResult(ViakitHandle handle, std::uint8_t address8);
// asks for two bytes and returns the first
[[nodiscard]] std::uint8_t ReadChannelConfig(ViakitHandle handle, std::uint8_t address8);
// two bytes, low first, not masked to 12 bits
[[nodiscard]] std::uint16_t ReadRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg);
[[nodiscard]] std::uint16_t ReadDmxStartSlot(ViakitHandle handle, std::uint8_t address8);

// The same reads with the exchange's status; value is set only on TransferDone. For
// callers that must not take a failed read for a register holding 0.
TransferStatus ReadRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                            std::uint8_t& value);
TransferStatus ReadTestResult(ViakitHandle handle, std::uint8_t address8, std::uint8_t& value);
TransferStatus ReadChannelConfig(ViakitHandle handle, std::uint8_t address8, std::uint8_t& value);
TransferStatus ReadRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                                std::uint16_t& value);
TransferStatus ReadDmxStartSlot(ViakitHandle handle, std::uint8_t address8, std::uint16_t& value);

// Asks for six bytes from register 0x02 and fills out with the first four (the current
// codes); on any other status than TransferDone out is left as it was.
TransferStatus ReadChannelCurrents(ViakitHandle handle, std::uint8_t address8, ChannelCodes& out);

}  // namespace qdr
