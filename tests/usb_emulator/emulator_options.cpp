/*
 * Turns the argument list into an EmulatorOptions in one left-to-right pass that stops at "--" or
 * at the first error. Options are gathered in a local copy, which replaces the caller's only after
 * every check has passed. A repeated option overwrites its earlier value.
 */
#include "emulator_options.h"

#include <charconv>
#include <string_view>

namespace qdr::usbemu {
namespace {

// The whole text must be digits of the base: signs, spaces, trailing characters and a bare "0x"
// give nullopt. In base 16 with limit 0xFFFF, "0xF055" gives 61525, while "10000" is over the
// limit.
std::optional<unsigned> Number(std::string_view text, int base, unsigned limit) {
  if (base == 16 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) text.remove_prefix(2);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > limit) return std::nullopt;
  return value;
}

}  // namespace

bool ParseEmulatorOptions(const std::vector<std::string>& args, EmulatorOptions& out, std::string& error) {
  EmulatorOptions options;
  std::size_t i = 0;
  // "--name VALUE" or "--name=VALUE"
  auto value = [&](const std::string& arg, const std::string& name, std::string& into) {
    if (arg == name) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      // Moves the shared index, so the loop does not read the value as an option. Whatever follows
      // is taken, even "--".
      into = args[++i];
      return true;
    }
    into = arg.substr(name.size() + 1);
    return true;
  };
  auto is = [](const std::string& arg, const std::string& name) {
    // Matching the "=" too keeps a longer name such as "--benchmark" from passing as "--bench".
    return arg == name || arg.rfind(name + "=", 0) == 0;
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string text;
    if (arg == "--") {
      // Taken over unparsed, so the command's own options never reach the checks below.
      options.command.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (is(arg, "--bench")) {
      if (!value(arg, "--bench", options.bench)) return false;
      if (options.bench.empty()) {
        error = "--bench needs a file name";
        return false;
      }
    } else if (is(arg, "--vendor-id")) {
      if (!value(arg, "--vendor-id", text)) return false;
      const auto id = Number(text, 16, 0xFFFF);
      if (!id || *id == 0) {
        error = "--vendor-id: expected a USB vendor id of 1 to 4 hex digits, not 0, got \"" + text + "\"";
        return false;
      }
      options.vendorId = static_cast<std::uint16_t>(*id);
    } else if (is(arg, "--node-mode")) {
      if (!value(arg, "--node-mode", text)) return false;
      const auto mode = Number(text, 8, 07777);
      if (!mode) {
        error = "--node-mode: expected an octal file mode up to 7777, got \"" + text + "\"";
        return false;
      }
      options.nodeMode = static_cast<mode_t>(*mode);
    } else if (arg == "--claim-busy") {
      options.claimBusy = true;
    } else if (is(arg, "--kernel-driver")) {
      if (!value(arg, "--kernel-driver", options.kernelDriver)) return false;
      // An empty name would otherwise look like the default, where no driver was given.
      if (options.kernelDriver.empty() || options.kernelDriver.size() > 255 || options.kernelDriver == "usbfs") {
        error = "--kernel-driver: expected a driver name of 1 to 255 characters other than usbfs, got \"" +
                options.kernelDriver + "\"";
        return false;
      }
    } else {
      error = "unknown option \"" + arg + "\" (the command to run follows --)";
      return false;
    }
  }
  if (options.command.empty()) {
    error = "no command given after --";
    return false;
  }
  out = std::move(options);
  return true;
}

}  // namespace qdr::usbemu
