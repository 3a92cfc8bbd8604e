#pragma once
// A sentence of the core with its values apart: the English template (%1, %2 ... for the
// values, marked with QDR_TRANSLATE_NOOP in context "core") and the values in order. The
// core and quadrelctl print English(); the window translates the template and fills in the
// same values, so the English window shows exactly English().
#include <string>
#include <vector>

#include "common/translatable.h"

namespace qdr {

struct Phrase {
  const char* text = "";          // the template, as marked
  std::vector<std::string> args;  // %1, %2 ... in order

  // The template with %1.. replaced by the values; an empty template gives "".
  [[nodiscard]] std::string English() const;
  // Whether there is nothing to say.
  [[nodiscard]] bool Empty() const { return *text == '\0'; }
};

}  // namespace qdr
