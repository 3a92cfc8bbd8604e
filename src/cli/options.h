#pragma once
// quadrelctl's command line: options, the command and its arguments.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdr::cli {

enum Exit : int {
  kOk = 0,      // success
  kFailed = 1,  // the operation failed: no answer, file refused, nothing found
  kUsage = 2,   // usage error: unknown command, value out of range
};

struct Options {
  bool simulate = false;
  std::string benchFile;          // with simulate: empty for the default bench
  int interfaceIndex = 0;         // 1-based; 0 = the only module
  std::optional<int> device;      // 7-bit address
  std::string deviceSerial;       // --device sn:SERIAL, eight upper-case hex digits
  bool trace = false;
  bool json = false;
  bool yes = false;
  bool debug = false;
  bool help = false;
  bool version = false;
  bool all = false;               // apply
  bool verify = false;            // apply
  bool verifyStore = false;       // store, apply, restore: a reset and a read-back after the store
  bool strict = false;            // apply: refuse a file whose values its reading bends
  bool allowEmpty = false;        // upload: a file without a single hex byte is uploaded as read
  bool dryRun = false;            // restore
  std::string replace;            // restore --replace SERIAL, eight upper-case hex digits
  int seconds = 10;               // identify
  std::string setup;              // doctor --setup VENDOR_ID, as given
  // line
  std::optional<int> factoryAddress;  // 7-bit
  std::optional<int> lineAddress;     // --address, 7-bit
  std::optional<int> firstAddress;    // 7-bit
  std::optional<int> count;
  std::optional<int> retests;            // a driver that failed may come back this many times
  std::optional<int> stopAfterFailures;  // a jig stops after this many failures in a row
  std::optional<int> stallAfter;  // seconds a jig waits without progress before it says so
  std::string log;
  std::string ledger;     // line --ledger: a postgresql:// URL or a libpq key=value list
  std::string lineName;   // line --line: the line's name in the ledger
  std::optional<std::string> station;
  std::optional<std::string> operatorName;
  std::string command;
  std::vector<std::string> args;
};

// Parses the command line. Returns an empty string, or the usage error to show.
std::string ParseOptions(int argc, char** argv, Options& out);

// Why a station or operator name cannot go into the line's log as it stands ("takes a name
// in UTF-8 without control characters (line breaks, tabs): character 2 is U+0009"), to
// follow the option's name; "" when it can.
std::string NameRefusal(std::string_view name);

// A 7-bit address in hex, "20" or "0x20", 1..7F.
bool ParseAddress(std::string_view text, int& address7);

// A driver's serial as the information block gives it: 1..8 hex digits, either case, to
// the eight upper-case digits the tool shows ("12345678").
bool ParseSerial(std::string_view text, std::string& serial);

// A number as every numeric argument and option value takes it: plain decimal digits,
// without a sign, blanks or a leading zero ("0" itself is one), within min..max. "010",
// "+5", "-0", " 5" and "1e1" are refused, so no text is read as another number than it
// shows (010 is 8 to a reader of octal). Addresses and serials are hex (ParseAddress,
// ParseSerial).
bool ParseNumber(std::string_view text, long min, long max, int& value);

// How a refusal of a number ends: not "TEXT", and when TEXT is not written as ParseNumber
// takes numbers, the rule: not "010"; numbers are plain decimal digits, without a sign,
// blanks or a leading zero.
std::string NotNumberText(std::string_view text);

}  // namespace qdr::cli
