#pragma once
// How an interface module is named to the user: its serial number and its list entry.
#include <string>
#include <vector>

#include "kit/viakit.h"

namespace qdr {

// The module's serial number as ViakitGetSerialNumber gives it; a character outside
// printable ASCII shows as '?'. Empty for no interface.
std::string InterfaceSerial(ViakitHandle handle);

// The interface-list entry, "Viaport-A SN: 00001234"; a module that reports no serial
// number by where it is attached, "Viaport-A at USB 1-1.2"; empty for an unknown product.
std::string InterfaceText(ViakitHandle handle);

// The list entries of modules, in their order: each one's InterfaceText, and for a module
// whose serial number another of them reports too, where it is attached as well
// ("Viaport-A SN: 00001234 at USB 1-1.2"), so no two entries read alike.
std::vector<std::string> InterfaceTexts(const std::vector<ViakitHandle>& modules);

// What tells the module apart from the others attached: its serial number, else where it
// is attached. Empty for no interface.
std::string InterfaceKey(ViakitHandle handle);

}  // namespace qdr
