#pragma once
// How an interface module is named to the user: its serial number and its list entry.
#include <string>

#include "kit/viakit.h"

namespace qdr {

// The module's serial number as ViakitGetSerialNumber gives it; a character outside
// printable ASCII shows as '?'. Empty for no interface.
std::string InterfaceSerial(ViakitHandle handle);

// The interface-list entry, "Viaport-A SN: 00001234"; empty for an unknown product.
std::string InterfaceText(ViakitHandle handle);

}  // namespace qdr
