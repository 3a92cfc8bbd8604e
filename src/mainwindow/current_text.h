#pragma once
// The current boxes' text in milliamperes and the current codes behind it (5 mA each),
// kept within 80..1000 mA, codes 16..200.
#include <cstdint>
#include <string_view>

class QLineEdit;

namespace qdr::ui {

// The decimal number at the start of text as a C library reads it: leading blanks and a
// sign allowed, reading stops at the first other character, 0 when there is no number.
// Numbers beyond the int range are held at its ends.
int LeadingNumber(std::string_view text);

// The code of the edit's milliamperes: 16 below 80 mA, 200 above 1000 mA, else mA / 5.
std::uint8_t ParseCurrentText(const QLineEdit* edit);

// Rewrites the edit's text to the milliamperes it stands for: "80" below 80, "1000" above
// 1000, else down to a multiple of 5 ("97" becomes "95").
void NormaliseCurrentText(QLineEdit* edit);

// One step of a spin button from code (+1 up, -1 down), held within 16..200; the edit then
// shows the code's milliamperes. Returns the code.
std::uint8_t StepCurrentCode(int step, std::uint8_t code, QLineEdit* edit);

}  // namespace qdr::ui
