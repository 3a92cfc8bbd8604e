#pragma once
// Which USB interface of a real module carries each of its pipes.
//
// The Viakit functions count pipes from 1; USB counts a device's interfaces from 0, and a
// module may have interfaces that are not HID. The first rule that applies decides:
//   1. The settings file maps the module's product ("[product 1504]" with "pipe1 = 0",
//      see kit_settings.h): the pipes it names go to the interfaces it names, and no
//      other pipe exists.
//   2. The module's lowest HID interface is numbered 1 (interface 0 is then something
//      other than HID): pipe N is the interface numbered N.
//   3. Otherwise pipe N is the module's N-th HID interface in number order: pipe 1 the
//      lowest-numbered one.
// So HID interfaces {1, 2} give pipe 1 -> 1, pipe 2 -> 2, and {0, 1} give pipe 1 -> 0,
// pipe 2 -> 1.
#include <map>
#include <string>
#include <vector>

namespace qdr::hid {

// Pipe number -> USB interface number.
using PipeMap = std::map<int, int>;

enum class PipeRule {
  Settings,  // rule 1
  ByNumber,  // rule 2
  ByOrder,   // rule 3
};

struct PipeAssignment {
  PipeRule rule = PipeRule::ByOrder;
  PipeMap pipes;  // under Settings also pipes whose interface the module lacks
};

// The pipes of a module whose HID interfaces have interfaceNumbers (any order, no
// repeats); configured is the settings file's map for its product, or null when the
// settings have none. A module without interfaces has no pipes (rule 3, empty).
PipeAssignment AssignPipes(std::vector<int> interfaceNumbers, const PipeMap* configured);

// Why the rule applies, for the doctor: "the settings file maps its product", "its HID
// interfaces start at 1, so pipe N is interface N", "its HID interfaces start at 0, so
// pipe N is its N-th interface in number order" (with the number it starts at).
std::string PipeRuleText(PipeRule rule, const std::vector<int>& interfaceNumbers);

}  // namespace qdr::hid
