/*
 * Turns the command line into an Options and refuses what is malformed or does not fit the
 * command. ParseOptions walks the arguments once, handing values to small parsers that check form
 * and range, and stops at the first error with its text; an empty text means success. Words that
 * are not options become the command and its arguments. Only after the walk does it check which
 * options go together, because the command may stand after its options.
 */
#include "cli/options.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

#include "files/line_log.h"

namespace qdr::cli {
namespace {

// "--name=value" or "--name value"; advances i past a separate value
bool TakeValue(std::string_view arg, std::string_view name, int argc, char** argv, int& i,
               std::string& value, std::string& error) {
  // An empty value, as in "--log=", passes here; callers that need one refuse it themselves.
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  if (i + 1 >= argc) {
    error = std::string(name) + " needs a value";
    return false;
  }
  // i is the caller's loop index, so moving it here keeps the value from being read again as an
  // option or a command.
  value = argv[++i];
  return true;
}

// The character after the name must be "=", so "--lines" is not taken for "--line", while
// "--line=A" is.
bool Named(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

// "0" and "40" pass; "", "007", "+5" and "-5" do not.
bool IsPlainDecimal(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// One row per driver, one line per row, in cells a spreadsheet shows as they were given.
std::string NameRefusal(std::string_view name) {
  // Counted in bytes, not characters: a letter that takes two bytes in UTF-8 uses up two of the
  // 64.
  constexpr std::size_t kMaxName = 64;
  if (name.empty()) return "needs a name";
  if (name.size() > kMaxName) return "takes a name of at most " + std::to_string(kMaxName) + " bytes";
  if (const std::string what = files::LineLogTextRefusal(name); !what.empty())
    return "takes a name in UTF-8 without control characters (line breaks, tabs): " + what;
  return {};
}

// Leaves value untouched on failure. Digits too many for a long are reported by from_chars and
// refused like any other bad number. The cast to int relies on callers passing bounds that fit an
// int.
bool ParseNumber(std::string_view text, long min, long max, int& value) {
  if (!IsPlainDecimal(text)) return false;
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (number < min || number > max) return false;
  value = static_cast<int>(number);
  return true;
}

// The rule on spelling is added only if the spelling is at fault. For --seconds, "5000" gives
// just: not "5000", as the range stands earlier in the message; "007" gets the rule as well.
std::string NotNumberText(std::string_view text) {
  std::string shown = "not \"" + std::string(text) + "\"";
  if (!IsPlainDecimal(text)) shown += "; numbers are plain decimal digits, without a sign, blanks or a leading zero";
  return shown;
}

// The line's whole-number options: each read the same way, each with its range and words.
struct LineNumber {
  const char* name;
  int min;
  int max;
  const char* takes;
  // A pointer to the member to fill, so that one branch of ParseOptions can serve every row of the
  // table.
  std::optional<int> Options::* field;
};
// A new row is parsed without further code, but the check that ties the option to its command in
// ParseOptions has to be extended by hand.
constexpr LineNumber kLineNumbers[] = {
    {"--count", 1, 1000000, "a number of drivers", &Options::count},
    {"--retests", 0, 1000, "the times a driver that failed may come back", &Options::retests},
    {"--stop-after-failures", 1, 1000, "a number of failures in a row", &Options::stopAfterFailures},
    {"--stall-after", 1, 3600, "a number of seconds", &Options::stallAfter},
};

// The result points into the static table; null tells ParseOptions to go on to its next branch.
const LineNumber* LineNumberNamed(std::string_view arg) {
  for (const LineNumber& number : kLineNumbers)
    if (Named(arg, number.name)) return &number;
  return nullptr;
}

// Always read as hex, with or without the prefix: "20" and "0x20" both give 32. Zero and anything
// above 7F are refused, and address7 is then left as it was.
bool ParseAddress(std::string_view text, int& address7) {
  // A bare "0x" keeps its prefix and fails below, where the x is left over after the zero.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  if (number < 1 || number > 0x7F) return false;
  address7 = static_cast<int>(number);
  return true;
}

// Brings a serial to one spelling, eight upper-case digits, so that "1a2b" and "00001A2B" both
// become "00001A2B". The limit of eight digits keeps the number within 32 bits.
bool ParseSerial(std::string_view text, std::string& serial) {
  if (text.empty() || text.size() > 8) return false;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // Eight digits and the terminating zero.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", number);
  serial = digits;
  return true;
}

// On an error out may already hold the options read before it, so it is only to be used when the
// returned text is empty.
std::string ParseOptions(int argc, char** argv, Options& out) {
  std::string error;
  // Kept apart because out.seconds is a plain number and cannot tell whether the option was given.
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    // Without "=" no file is taken from the next argument: in "--sim scan", scan is the command.
    if (arg == "--sim") {
      out.simulate = true;
    } else if (arg.substr(0, 6) == "--sim=") {
      out.simulate = true;
      out.benchFile = std::string(arg.substr(6));
      if (out.benchFile.empty()) return "--sim= needs a bench file";
    } else if (Named(arg, "--interface")) {
      if (!TakeValue(arg, "--interface", argc, argv, i, value, error)) return error;
      // as many as the kit lists: the number is checked against them once they are found
      if (!ParseNumber(value, 1, std::numeric_limits<int>::max(), out.interfaceIndex))
        return "--interface takes a module number from 1, as \"interfaces\" lists them, " + NotNumberText(value);
    } else if (Named(arg, "--device")) {
      if (!TakeValue(arg, "--device", argc, argv, i, value, error)) return error;
      if (value.rfind("sn:", 0) == 0) {
        if (!ParseSerial(std::string_view(value).substr(3), out.deviceSerial))
          return "--device sn: takes a driver's serial, up to 8 hex digits (sn:12345678), not \"" + value + "\"";
        // The last --device wins: a serial clears an address given earlier, and the address branch
        // below clears the serial, so at most one of them is set.
        out.device.reset();
        continue;
      }
      int address7 = 0;
      if (!ParseAddress(value, address7))
        return "--device takes a 7-bit address in hex, 1..7F, or sn: and a serial, not \"" + value + "\"";
      out.device = address7;
      out.deviceSerial.clear();
    } else if (arg == "--dry-run") {
      out.dryRun = true;
    } else if (Named(arg, "--replace")) {
      if (!TakeValue(arg, "--replace", argc, argv, i, value, error)) return error;
      if (!ParseSerial(value, out.replace))
        return "--replace takes the serial of the snapshot's driver, up to 8 hex digits, not \"" + value + "\"";
    } else if (Named(arg, "--seconds")) {
      if (!TakeValue(arg, "--seconds", argc, argv, i, value, error)) return error;
      secondsGiven = true;
      if (!ParseNumber(value, 1, 3600, out.seconds))
        return "--seconds takes a whole number of seconds, 1..3600, " + NotNumberText(value);
    } else if (Named(arg, "--setup")) {
      if (!TakeValue(arg, "--setup", argc, argv, i, value, error)) return error;
      if (value.empty()) return "--setup needs the modules' USB vendor id in hex";
      out.setup = value;
    } else if (Named(arg, "--factory-address") || Named(arg, "--address") || Named(arg, "--first-address")) {
      // Cuts off "=value" so that the branch can tell its three options apart; without a "=" find
      // gives npos and the whole argument is the name.
      const std::string name(arg.substr(0, arg.find('=')));
      if (!TakeValue(arg, name, argc, argv, i, value, error)) return error;
      int address7 = 0;
      if (!ParseAddress(value, address7))
        return name + " takes a 7-bit address in hex, 1..7F, not \"" + value + "\"";
      (name == "--factory-address" ? out.factoryAddress : name == "--address" ? out.lineAddress : out.firstAddress) =
          address7;
    } else if (const LineNumber* number = LineNumberNamed(arg)) {
      if (!TakeValue(arg, number->name, argc, argv, i, value, error)) return error;
      // Read into a local first, so the optional field is set only by a number that passed its
      // range.
      int taken = 0;
      if (!ParseNumber(value, number->min, number->max, taken))
        return std::string(number->name) + " takes " + number->takes + ", " + std::to_string(number->min) + ".." +
               std::to_string(number->max) + ", " + NotNumberText(value);
      out.*(number->field) = taken;
    } else if (Named(arg, "--log")) {
      if (!TakeValue(arg, "--log", argc, argv, i, value, error)) return error;
      if (value.empty()) return "--log needs a file name";
      out.log = value;
    } else if (Named(arg, "--ledger")) {
      // never repeated in a message: it may hold a password
      if (!TakeValue(arg, "--ledger", argc, argv, i, value, error)) return error;
      if (value.empty()) return "--ledger needs a postgresql:// URL or a libpq key=value list";
      out.ledger = value;
    } else if (Named(arg, "--line")) {
      if (!TakeValue(arg, "--line", argc, argv, i, value, error)) return error;
      if (const std::string refusal = NameRefusal(value); !refusal.empty()) return "--line " + refusal;
      out.lineName = value;
    } else if (Named(arg, "--station") || Named(arg, "--operator")) {
      const std::string name(arg.substr(0, arg.find('=')));
      if (!TakeValue(arg, name, argc, argv, i, value, error)) return error;
      if (const std::string refusal = NameRefusal(value); !refusal.empty()) return name + " " + refusal;
      (name == "--station" ? out.station : out.operatorName) = value;
    } else if (arg == "--trace") {
      out.trace = true;
    } else if (arg == "--json") {
      out.json = true;
    } else if (arg == "--yes" || arg == "-y") {
      out.yes = true;
    } else if (arg == "--debug") {
      out.debug = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--all") {
      out.all = true;
    } else if (arg == "--verify") {
      out.verify = true;
    } else if (arg == "--verify-store") {
      out.verifyStore = true;
    } else if (arg == "--strict") {
      out.strict = true;
    } else if (arg == "--allow-empty") {
      out.allowEmpty = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      // A dash followed by a digit, as in "-5", does not get here but counts as a plain word, and
      // so does a lone "-".
      return "unknown option " + std::string(arg);
    } else if (out.command.empty()) {
      // The first plain word is the command; later ones become its arguments in the order given.
      out.command = arg;
    } else {
      out.args.emplace_back(arg);
    }
  }
  // Help skips the checks on combinations, but a malformed option has already returned its error
  // from the loop.
  if (out.help) return {};
  // When several of these are given, the message names the first in the order tested.
  if ((out.all || out.verify || out.strict) && out.command != "apply")
    return std::string(out.all ? "--all" : out.verify ? "--verify" : "--strict") + " goes with apply only";
  if (out.allowEmpty && out.command != "upload") return "--allow-empty goes with upload only";
  if (out.verifyStore && out.command != "store" && out.command != "apply" && out.command != "restore")
    return "--verify-store goes with store, apply and restore only";
  if ((out.dryRun || !out.replace.empty()) && out.command != "restore")
    return std::string(out.dryRun ? "--dry-run" : "--replace") + " goes with restore only";
  if (secondsGiven && out.command != "identify") return "--seconds goes with identify only";
  if (!out.setup.empty() && out.command != "doctor") return "--setup goes with doctor only";
  // The optional fields are tested for presence, not for their value.
  if ((out.factoryAddress || out.lineAddress || out.firstAddress || out.count || !out.log.empty() || out.station ||
       out.operatorName || out.stallAfter) &&
      out.command != "line")
    return "--factory-address, --address, --first-address, --count, --log, --station, --operator and --stall-after "
           "go with line only";
  // Presence matters here: "--retests 0" is a valid setting and has to be refused outside line
  // just like "--retests 3".
  if ((out.retests || out.stopAfterFailures) && out.command != "line")
    return std::string(out.retests ? "--retests" : "--stop-after-failures") + " goes with line only";
  if (out.lineAddress && out.firstAddress)
    return "--address and --first-address exclude each other: a line either moves every driver to one address or "
           "counts addresses up";
  // these work on every driver of a bus (or none): a --device would be ignored, and a user
  // who meant to limit a restore to one driver would find every driver written
  static constexpr std::string_view kWholeBus[] = {"interfaces", "scan", "set-address", "power-cycle",
                                                   "bench-dump", "snapshot", "restore", "doctor", "line"};
  // Either form of --device counts, address or serial.
  if (out.device || !out.deviceSerial.empty()) {
    for (const std::string_view command : kWholeBus)
      if (out.command == command) return "--device chooses one driver; " + out.command + " does not take one";
    // Only apply can get here with --all, as the check above has refused it for other commands.
    if (out.all) return "--device and --all exclude each other: --all applies the file to every driver found";
  }
  // A missing command is no error here; out.command stays empty and main reports it after
  // --version has had its turn.
  return {};
}

}  // namespace qdr::cli
