/*
 * Converts between the milliampere text of a current box and its current code. Parsing and
 * normalising both read the text through LeadingNumber, so text without a number counts as 0 and
 * ends at the lower bound. Stepping starts from the code passed in, not from the text, and then
 * rewrites the text from the result.
 */
#include "mainwindow/current_text.h"

#include <QLineEdit>
#include <limits>

#include "protocol/register_map.h"

namespace qdr::ui {
namespace {

int EditNumber(const QLineEdit* edit) { return LeadingNumber(edit->text().toStdString()); }

}  // namespace

int LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  // Digits past the limit are still read but no longer added, so value cannot overflow:
  // "99999999999" stops growing at 9999999999 and is cut to 2147483647 below.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value < kLimit) value = value * 10 + (text[at] - '0');
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::uint8_t ParseCurrentText(const QLineEdit* edit) {
  const int milliamps = EditNumber(edit);
  if (milliamps < reg::kMinMilliamps) return reg::kMinCurrentCode;
  if (milliamps > reg::kMaxMilliamps) return reg::kMaxCurrentCode;
  return static_cast<std::uint8_t>(milliamps / reg::kMilliampsPerCode);
}

void NormaliseCurrentText(QLineEdit* edit) {
  const int milliamps = EditNumber(edit);
  int shown = reg::kMilliampsPerCode * (milliamps / reg::kMilliampsPerCode);
  if (milliamps < reg::kMinMilliamps) shown = reg::kMinMilliamps;
  if (milliamps > reg::kMaxMilliamps) shown = reg::kMaxMilliamps;
  edit->setText(QString::number(shown));
}

std::uint8_t StepCurrentCode(int step, std::uint8_t code, QLineEdit* edit) {
  // A step at either end, or one other than +1 or -1, keeps the code but still rewrites the text.
  if (step == -1 && code > reg::kMinCurrentCode) --code;
  if (step == +1 && code < reg::kMaxCurrentCode) ++code;
  edit->setText(QString::number(code * reg::kMilliampsPerCode));
  return code;
}

}  // namespace qdr::ui
