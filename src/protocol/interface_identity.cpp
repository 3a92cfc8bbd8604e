#include "protocol/interface_identity.h"

#include "kit/kit_backend.h"
#include "kit/products.h"

namespace qdr {

std::string InterfaceSerial(ViakitHandle handle) {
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

std::string InterfaceKey(ViakitHandle handle) {
  const std::string serial = InterfaceSerial(handle);
  return serial.empty() ? kit::ModuleLocation(handle) : serial;
}

}  // namespace qdr
