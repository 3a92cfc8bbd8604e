/*
 * Builds the texts and keys that tell connected interfaces apart, from their serial numbers and
 * locations. InterfaceSerial supplies the serial to the other functions, and InterfaceTexts
 * compares serials across the whole list.
 */
#include "protocol/interface_identity.h"

#include <algorithm>

#include "kit/kit_backend.h"
#include "kit/products.h"

namespace qdr {

std::string InterfaceSerial(ViakitHandle handle) {
  // Zero-filled, so the serial comes out empty if the call writes nothing.
  wchar_t wide[10] = {};
  ViakitGetSerialNumber(handle, wide);
  std::string serial;
  for (const wchar_t* c = wide; *c != L'\0'; ++c)
    serial += (*c >= 0x20 && *c < 0x7F) ? static_cast<char>(*c) : '?';
  return serial;
}

std::string InterfaceText(ViakitHandle handle) {
  return InterfaceListText(ViakitGetProductId(handle), InterfaceSerial(handle), kit::ModuleLocation(handle));
}

std::vector<std::string> InterfaceTexts(const std::vector<ViakitHandle>& modules) {
  std::vector<std::string> serials;
  for (ViakitHandle handle : modules) serials.push_back(InterfaceSerial(handle));
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    std::string text = InterfaceText(modules[i]);
    const std::string location = kit::ModuleLocation(modules[i]);
    // Two modules with serial "X1" both get their location appended, while a single "X2" stays
    // plain. Empty serials don't count as shared.
    const bool shared = !serials[i].empty() && std::count(serials.begin(), serials.end(), serials[i]) > 1;
    if (shared && !text.empty() && !location.empty()) text += " at " + location;
    texts.push_back(std::move(text));
  }
  return texts;
}

std::string InterfaceKey(ViakitHandle handle) {
  const std::string serial = InterfaceSerial(handle);
  // Without a serial the location has to serve as the key.
  return serial.empty() ? kit::ModuleLocation(handle) : serial;
}

}  // namespace qdr
