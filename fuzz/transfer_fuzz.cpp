// Arbitrary reply reports into the transfer layer, the register reads and the read-out:
// nothing may read or write outside its buffers, whatever the module sends back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/kit_backend.h"
#include "operations/read_out.h"
#include "protocol/register_commands.h"
#include "protocol/transfer.h"
#include "scripted_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the product and the second the address; the rest becomes the module's
  // replies.
  if (size < 2) return 0;
  static constexpr unsigned kProducts[] = {0x1500, 0x1501, 0x158A, 0x1503, 0x1504};
  const unsigned product = kProducts[data[0] % 5];
  const int reportSize = product == 0x1503 || product == 0x1504 ? 64 : 8;
  // Clearing the read bit gives the write form, so 0x41 becomes 0x40 and the probe below can set
  // the bit again.
  const std::uint8_t address8 = static_cast<std::uint8_t>(data[1] & 0xFE);
  auto backend = std::make_unique<qdr::test::ScriptedBackend>(product, reportSize);
  // The last reply may be shorter than a report: 12 input bytes with 8-byte reports give replies
  // of 8 and 2 bytes.
  for (std::size_t offset = 2; offset < size; offset += static_cast<std::size_t>(reportSize)) {
    const std::size_t length = std::min(size - offset, static_cast<std::size_t>(reportSize));
    backend->AddReply(std::vector<std::uint8_t>(data + offset, data + offset + length));
  }
  qdr::kit::UseBackend(std::move(backend));
  ViakitHandle handle = ViakitOpen();

  // The results of the calls from here on are dropped, since a failure is a fair answer to
  // arbitrary bytes.
  std::array<std::uint8_t, 64> block{};
  (void)qdr::ReadInfoBlock(handle, address8, block);
  (void)qdr::ProbeAddress(handle, address8 | 1);
  (void)qdr::ReadRegister(handle, address8, 0x0B);
  (void)qdr::ReadRegisterWord(handle, address8, 0x06);
  (void)qdr::ReadChannelConfig(handle, address8);
  qdr::ChannelCodes codes{};
  (void)qdr::ReadChannelCurrents(handle, address8, codes);
  (void)qdr::ReadInfoBlock(handle, address8, block);
  qdr::DeviceReadOut readOut;
  (void)qdr::ReadOut(handle, address8, readOut, true);
  // Takes this input's backend out, so the next input starts with its own script.
  qdr::kit::UseBackend(nullptr);
  return 0;
}
