#pragma once
// The snapshot file: an installation as one JSON document, written by `quadrelctl snapshot`
// and read by diff and restore.
//
//   {
//     "format": "quadrel-snapshot", "version": 1,
//     "taken": "2026-12-15T11:40:00Z",
//     "modules": [
//       { "serial": "00001234", "product": "0x1501",
//         "drivers": [
//           { "address": "0x20", "serial": "12345678", "firmware": "1100",
//             "settings": { "control": "0x0F", "currents_mA": [350, 350, 500, 500],
//                           "levels": [0, 0, 4095, 0], "options": "0x40",
//                           "start_slot": 1, "channel_config": "0x04" } } ] } ] }
//
// address is the 7-bit address; serial the driver's eight hex digits; firmware its four
// version digits; control, options and channel_config the registers 0x0B, 0x0C and 0x11
// (channel_config only for drivers that have it, firmware 1100 on); currents in mA (5 mA
// per code); levels and start_slot as read. Every number, version included, is a whole
// number written as one: 1, not 1.0 or 1e0 (ReadStrictJson).
#include <string>

#include "operations/snapshot.h"

namespace qdr::files {

// The document for snapshot, indented, with a final line end.
[[nodiscard]] std::string SnapshotText(const InstallationSnapshot& snapshot);

// Reads a snapshot document. name only names the text in messages. Returns false with
// error naming the place and what was expected ("a.json: modules[0].drivers[1].address:
// expected a 7-bit address 0x01..0x7F, got \"0x80\""); unknown keys, missing keys and a
// serial given to two drivers are refused.
[[nodiscard]] bool ParseSnapshot(const std::string& text, const std::string& name, InstallationSnapshot& out,
                                 std::string& error);

// Reads the snapshot file at path (ReadWholeFile's checks, then ParseSnapshot).
[[nodiscard]] bool LoadSnapshotFile(const std::string& path, InstallationSnapshot& out, std::string& error);

// Writes the snapshot file atomically; "" or the reason (see WriteFileAtomically).
[[nodiscard]] std::string SaveSnapshotFile(const std::string& path, const InstallationSnapshot& snapshot);

}  // namespace qdr::files
