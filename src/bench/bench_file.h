#pragma once
// The bench file: the JSON text that describes the simulated bench, and that the bench
// writes back when the kit closes (the drivers stay powered between runs, so their whole
// state is kept). Only what identifies a thing is required; the rest takes its default:
//
//   {
//     "timeouts": "real",             "real" (default) or "instant"
//     "report_latency_us": 0,         0 (default) .. 1000000: the module's frame time
//     "interfaces": [                 required, may be empty
//       {
//         "product": "0x1501",        required: 0x1500, 0x1501, 0x158A, 0x1503 or 0x1504
//         "serial": "00001234",       1 to 9 printable ASCII characters; default
//                                               DefaultModuleSerial(its index)
//         "unplug_after": 0,          report number, 0 (default) never
//         "mute_after": 0,            report number, 0 (default) never
//         "block_reply_bytes": 6,     data bytes in each reply of a long read: 6 .. the
//                                               report's data room (its default)
//         "devices": [                default none
//           {
//             "address": "0x20",      required: 0x01 .. 0x7F; two drivers may share one,
//                                               as after a general-call address change
//             "serial": "0x12345678", 32 bits    } default: DefaultDriver(its index in the
//             "firmware": "0x1100",   16 bits    } bench), as below
//             "info_block": "07...",  the raw information block, length byte first, 1 to
//                                               255 bytes as hex digits; stands for serial
//                                               and firmware, which may then not be given
//             "registers": {          what the driver runs with; default the stored copy,
//               "0x0B": "0x0F",                 or without that DefaultDriver's registers
//               "0x02": "0x64", "0x0D": "0x12C" },
//             "stored": { ... },      the non-volatile copy, same form; default registers
//             "test_result": "0x00",  byte, default 0
//             "transfer_error": 0,    0 (default) .. 255
//             "unplug_after": 0,      report number of its module, 0 (default) never
//             "sequence": "00..00",   the 255 stored sequence bytes as 510 hex digits, any
//                                               case; default all 0
//             "mute_on_store": false, true: silent from the store command on, which it
//                                               does not carry out, till the kit closes
//             "forgets_store": false  true: takes the store command, keeps its stored copy
//           }
//         ],
//         "line": [                   default none: the drivers put on this module's bus one
//           {                                   after another, one at a time
//             ...                     every key of a device, same defaults (the bench's
//                                               count of drivers goes on: for each module its
//                                               devices, then its line), and:
//             "arrive_after": 20,     reports of the module after the previous one left
//                                               (the first: since the open) before it is on
//                                               the bus; on from the report after those
//             "arrive_after_ms": 2000, or instead: milliseconds on the module's clock
//                                               after the previous one left (the first:
//                                               since the open); on from the first report
//                                               after that time; not with arrive_after
//             "leave_after_probes": 2 taken off after that many probes in a row (reads
//                                               that do not follow a pointer write; a write
//                                               to it or a general call starts over); 0 never
//           }
//         ] } ] }
//
// Numbers are written either as a non-negative JSON integer (32, decimal) or as a string of
// hex digits after "0x" or "0X" ("0x20", "0X2f"); floats, negative numbers, empty strings,
// decimal digits in quotes and anything after the digits are refused.
//
// Registers: the key is the register number as a hex string, one of 0x02 .. 0x09, 0x0B,
// 0x0C, 0x0D and 0x11 (see IsSettableRegister). The 12-bit ones (0x06 .. 0x09, 0x0D) take
// 0 .. 0xFFF, the others 0 .. 0xFF. Registers not given in an object are 0.
//
// Unknown keys and keys given twice in one object are errors, so a misspelt key never
// goes unnoticed.
//
// Written form (SerializeBench): two-space indent, keys in the order above, numbers as
// upper-case hex strings with a fixed width: addresses, bytes and byte registers 2 digits
// ("0x20", "0x0F"), 12-bit registers 3 digits ("0x064", "0x12C"), firmware and product
// 4 digits ("0x1100"), driver serial 8 digits ("0x12345678"); report_latency_us,
// unplug_after, mute_after, block_reply_bytes and transfer_error as plain decimal
// integers; the sequence and the information block in upper case. "registers" and
// "stored" list every settable register in ascending order. A key a file left out (see
// OmittedKeys) is written only once its value is no longer its default; a config made in
// code is written in full. unplug_after of a device, block_reply_bytes and info_block are
// written only when set; mute_on_store and forgets_store when set, true or false (a file
// that gave them keeps them). "line" holds the line drivers that have not left, the one on
// the bus first with arrive_after 0; it is written when it holds any or the file had it.
#include <string>
#include <string_view>

#include "common/file_read.h"
#include "bench/bench_config.h"

namespace qdr::sim {

// A bench file is read whole up to this size: room for thousands of drivers.
inline constexpr FileKind kBenchFile{"bench file", 16 * 1024 * 1024};

// Reads bench text. fileName only names the text in error messages.
//
// Returns true and sets out on success. Returns false on any fault, leaving out as it
// was, and sets error to one line naming fileName and where the fault is:
//   - JSON syntax: line and column (1-based, the column counting characters) of the first
//     fault, "bench.json:3:14: syntax error: unexpected '}'; expected string literal";
//   - content: the key path, "bench.json: interfaces[0].devices[1].address: expected a
//     7-bit address 0x01..0x7F, got \"0x80\"".
// Throws nothing.
[[nodiscard]] bool ParseBench(std::string_view text, const std::string& fileName, BenchConfig& out,
                std::string& error);

// The text of a bench file for config, in the written form described above, ending with
// a newline. For any config ParseBench can produce (values within the ranges above,
// 0 in registers that cannot be set) ParseBench gives
// the same config back. Values outside those ranges are written as they are, and the
// file then does not load; registers that cannot be set are not written.
std::string SerializeBench(const BenchConfig& config);

// Reads and parses the bench file at path. Returns true and sets out on success. Returns
// false and sets error when the file cannot be read ("<path>: No such file or directory")
// or is not a valid bench (as ParseBench, naming path), and the refusals of ReadWholeFile
// for kBenchFile (not a regular file, too large); out is then left as it was.
[[nodiscard]] bool LoadBenchFile(const std::string& path, BenchConfig& out, std::string& error);

// LoadBenchFile for the file already open as fd, read from its start; path names it.
[[nodiscard]] bool LoadOpenBenchFile(int fd, const std::string& path, BenchConfig& out, std::string& error);

// Writes config to path with WriteFileAtomically (a reader sees the old file or the new
// one, never a part). Returns "" on success, else the reason naming path. The folder must
// exist.
[[nodiscard]] std::string SaveBenchFile(const std::string& path, const BenchConfig& config);

// Where the bench file lives: $XDG_STATE_HOME/quadrel-configurator/bench.json when
// XDG_STATE_HOME is set to an absolute path, else
// $HOME/.local/state/quadrel-configurator/bench.json (HOME unset or empty: the home
// folder from the user database).
std::string DefaultBenchPath();

// A bench to start with: one 0x1501 module, serial "00001234", with DefaultDriver(0).
BenchConfig DefaultBench();

// What a file leaves out takes these. The module at index (0-based, in file order) has
// serial "00001234" + index as eight decimal digits ("00001235" for the second). The
// bench's driver at index (counted in file order across all modules) is at 0x20 with
// serial 0x12345678 + index, firmware 0x1100, set up for I2C control of four channels at
// 350 mA, half level, linear output curve, DMX start slot 1, four DALI/DMX channels, and
// a stored copy equal to its registers.
std::string DefaultModuleSerial(std::size_t index);

// Whether a module serial can stand in a bench file: 0 to 9 printable ASCII characters;
// empty for a module that reports none.
bool IsBenchModuleSerial(std::string_view serial);
DriverState DefaultDriver(std::size_t index);

// Loads the bench file at path; when there is no file yet, first creates its folder
// (and any missing parents, mode 0700) and writes DefaultBench() there. Returns true and
// sets out on success. Returns false and sets error when the folder or file cannot be
// created or the file cannot be read or is not a valid bench; an existing file is never
// replaced, however broken.
[[nodiscard]] bool EnsureBenchFile(const std::string& path, BenchConfig& out, std::string& error);

}  // namespace qdr::sim
