/*
 * Condenses each pipe transfer into a record that owns a copy of its bytes, and renders records as
 * trace lines only when asked. The log stores the records themselves, so its filters compare
 * fields and never parse text.
 */
#include "kit/exchange_log.h"

#include <cstdio>

namespace qdr::kit {

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  // Room for a blank, two digits and the terminating null.
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += digits;
  }
  return text;
}

ExchangeRecord MakeExchange(ExchangeRecord::Direction direction, unsigned module, int pipe,
                            const std::uint8_t* buffer, int size, int result) {
  ExchangeRecord record;
  record.direction = direction;
  record.module = module;
  record.pipe = pipe;
  record.size = size;
  record.result = result;
  // A failed write still shows the whole report; a read shows only what arrived, so size 8 with
  // result 3 keeps 3 bytes, and a negative result keeps none.
  const int shown = direction == ExchangeRecord::Direction::Written ? size : result;
  if (buffer != nullptr && shown > 0) record.bytes.assign(buffer, buffer + shown);
  return record;
}

std::string FormatExchange(const ExchangeRecord& record) {
  const bool written = record.direction == ExchangeRecord::Direction::Written;
  std::string line = written ? "> p" : "< p";
  line += std::to_string(record.pipe);
  if (written) {
    line += ' ';
    line += HexBytes(record.bytes);
    // A partial write counts as failed too.
    if (record.result != record.size) line += " failed";
    return line;
  }
  // Failure and time-out leave first, since both also differ from size and would otherwise end as
  // "short".
  if (record.result < 0) return line + " failed";
  if (record.result == 0) return line + " timeout";
  line += ' ';
  line += HexBytes(record.bytes);
  if (record.result != record.size) line += " short";
  return line;
}

void ExchangeLog::Add(ExchangeRecord record) {
  // Dropping before adding keeps the count from ever passing kCapacity.
  if (records_.size() >= kCapacity) records_.pop_front();
  records_.push_back(std::move(record));
}

std::vector<std::string> ExchangeLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(records_.size());
  for (const auto& record : records_) lines.push_back(FormatExchange(record));
  return lines;
}

std::vector<std::string> ExchangeLog::Lines(unsigned module) const {
  std::vector<std::string> lines;
  for (const auto& record : records_)
    if (record.module == module) lines.push_back(FormatExchange(record));
  return lines;
}

// Failed writes are included, marked "failed".
std::vector<std::string> ExchangeLog::WrittenLines() const {
  std::vector<std::string> lines;
  for (const auto& record : records_)
    if (record.direction == ExchangeRecord::Direction::Written)
      lines.push_back(FormatExchange(record));
  return lines;
}

}  // namespace qdr::kit
