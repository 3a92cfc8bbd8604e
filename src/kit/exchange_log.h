#pragma once
// One line per report written or read, the same for the simulated bench's log and the
// front ends' --trace:
//   > p1 02 C3 40 11 84 00 00 00        written
//   > p1 02 C3 40 11 84 00 00 00 failed a write that failed
//   < p1 02 01 00 00 00 00 00 00        read
//   < p1 timeout                        a read that got nothing within the time-out
//   < p1 failed                         a read that failed (module gone, bad request)
// Upper-case hex, the whole report.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qdr::kit {

struct ExchangeRecord {
  enum class Direction { Written, Read };
  Direction direction = Direction::Written;
  unsigned module = 0;  // 0-based index in the kit's order
  int pipe = 0;
  std::vector<std::uint8_t> bytes;  // the report as written, or as much as was read
  int result = 0;                   // what ViakitWrite / ViakitRead returned
  int size = 0;                     // the report size asked for
};

// The record of one ViakitWrite (bytes: the whole report) or ViakitRead (bytes: what
// arrived, when result > 0) on module's pipe.
ExchangeRecord MakeExchange(ExchangeRecord::Direction direction, unsigned module, int pipe,
                            const std::uint8_t* buffer, int size, int result);

// The record as one trace line.
std::string FormatExchange(const ExchangeRecord& record);

// The upper-case hex of bytes, separated by single blanks.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);

// A bounded log: the oldest records go once it holds kCapacity.
class ExchangeLog {
 public:
  static constexpr std::size_t kCapacity = 200000;

  void Add(ExchangeRecord record);
  void Clear() { records_.clear(); }
  const std::deque<ExchangeRecord>& Records() const { return records_; }

  // Every record as a trace line, oldest first.
  std::vector<std::string> Lines() const;
  // The lines of one module only.
  std::vector<std::string> Lines(unsigned module) const;
  // Only the lines of reports written, for tests that look at what the devices received.
  std::vector<std::string> WrittenLines() const;

 private:
  std::deque<ExchangeRecord> records_;
};

}  // namespace qdr::kit
