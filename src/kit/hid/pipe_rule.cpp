/*
 * Decides which USB interface carries each pipe of a module and words the reason. AssignPipes
 * picks the rule and builds the map in one pass; PipeRuleText turns that rule, with the same
 * interface numbers, into text and keeps no state.
 */
#include "kit/hid/pipe_rule.h"

#include <algorithm>
#include <string>

namespace qdr::hid {

PipeAssignment AssignPipes(std::vector<int> interfaceNumbers, const PipeMap* configured) {
  if (configured != nullptr && !configured->empty()) return {PipeRule::Settings, *configured};
  std::sort(interfaceNumbers.begin(), interfaceNumbers.end());
  PipeAssignment assignment;
  // The sort above puts the lowest number in front, and it alone decides: {3, 1} gives pipe 1 -> 1
  // and pipe 3 -> 3, with no pipe 2.
  if (!interfaceNumbers.empty() && interfaceNumbers.front() == 1) {
    assignment.rule = PipeRule::ByNumber;
    for (const int number : interfaceNumbers) assignment.pipes[number] = number;
    return assignment;
  }
  // Counting closes gaps: {2, 0} is sorted to {0, 2} and gives pipe 1 -> 0, pipe 2 -> 2.
  for (std::size_t i = 0; i < interfaceNumbers.size(); ++i)
    assignment.pipes[static_cast<int>(i) + 1] = interfaceNumbers[i];
  return assignment;
}

std::string PipeRuleText(PipeRule rule, const std::vector<int>& interfaceNumbers) {
  switch (rule) {
    case PipeRule::Settings: return "the settings file maps its product";
    case PipeRule::ByNumber: return "its HID interfaces start at 1, so pipe N is interface N";
    case PipeRule::ByOrder: break;
  }
  // The numbers may come unsorted, so the lowest is searched for; the empty case must not
  // dereference end().
  const int lowest =
      interfaceNumbers.empty() ? 0 : *std::min_element(interfaceNumbers.begin(), interfaceNumbers.end());
  return "its HID interfaces start at " + std::to_string(lowest) +
         ", so pipe N is its N-th interface in number order";
}

}  // namespace qdr::hid
