#pragma once
// The channel test's result: two bits per channel, channel n in bits 2n-2 and 2n-1.
#include <cstdint>
#include <string>

namespace qdr {

// "OK" for 0, "Open" for 1 or 2, "Off" for 3.
const char* ChannelTestState(std::uint8_t result, int channel);

// "Channel 1: OK" (no line end).
std::string ChannelTestLine(std::uint8_t result, int channel);

// The whole message: "Test output of channel 1 to 4:\n\n" and a line per channel, each
// ending in "\n".
std::string ChannelTestMessage(std::uint8_t result);

}  // namespace qdr
