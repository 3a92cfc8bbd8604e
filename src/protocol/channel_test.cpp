/*
 * Unpacks the test's result byte into text, the message being built from lines and each line from
 * a channel's state.
 */
#include "protocol/channel_test.h"

#include "common/translatable.h"

namespace qdr {

const char* ChannelTestState(std::uint8_t result, int channel) {
  // Channel counts from 1. With result 0x0C, channel 2 shifts by 2 and gets 3, "Off"; the other
  // three get 0, "OK".
  switch ((result >> (2 * (channel - 1))) & 0x03) {
    case 0: return QDR_TRANSLATE_NOOP("core", "OK");
    case 3: return QDR_TRANSLATE_NOOP("core", "Off");
    default: return QDR_TRANSLATE_NOOP("core", "Open");
  }
}

std::string ChannelTestLine(std::uint8_t result, int channel) {
  return "Channel " + std::to_string(channel) + ": " + ChannelTestState(result, channel);
}

std::string ChannelTestMessage(std::uint8_t result) {
  std::string text = "Test output of channel 1 to 4:\n\n";
  for (int channel = 1; channel <= 4; ++channel) text += ChannelTestLine(result, channel) + "\n";
  return text;
}

}  // namespace qdr
