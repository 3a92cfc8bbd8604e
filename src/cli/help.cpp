/*
 * Holds the complete manual of quadrelctl as one constant string, with commands, options, file
 * formats, interrupts and exit statuses. Nothing is computed or filled in, so the text follows the
 * code only as far as it is edited along with it. The argument forms repeat what the commands pass
 * to ArgCount, such as "level N VALUE", and the ranges repeat the limits they check, such as
 * 80..1000 mA in steps of 5. A changed command, limit, register or exit status therefore has to be
 * changed here too.
 */
#include "cli/help.h"

namespace qdr::cli {

// In a raw string quotes, backslashes and line breaks stand as typed, so the indentation and the
// JSON samples print exactly as they appear here. NAME follows the opening bracket directly to
// avoid a blank first line, and the text already ends in a newline, so a printer that adds its own
// leaves an empty line. The HELP delimiter allows )" inside the text; only a bracket followed by
// HELP and a quote would end it early. The second const fixes the pointer as well as the
// characters, and such a constant is visible to other files only if declared extern.
const char* const kHelpText = R"HELP(NAME
    quadrelctl - configure Quadrel LED drivers from the command line

SYNOPSIS
    quadrelctl [OPTIONS] COMMAND [ARGS]

DESCRIPTION
    quadrelctl reaches Quadrel drivers on the I2C bus of a Viaport interface module and
    makes the same exchanges the configurator window makes for the same action. Before its
    first transfer every command sets the module up (read time-out 1000 ms, I2C function
    on); at the end it switches the I2C function off again.

OPTIONS
    --sim[=FILE]      use the simulated bench in FILE, or the default bench in
                      ~/.local/state/quadrel-configurator/bench.json; without it, real
                      modules (their USB vendor id comes from VIAKIT_VENDOR_ID, else
                      from ~/.config/quadrel-configurator/viaport.conf, else from
                      /etc/quadrel-configurator/viaport.conf; see doctor)
    --interface N     use the Nth module (1-based); default: the only one
    --device ADDR     the driver's 7-bit address in hex (20 or 0x20); default: the only
                      driver a scan finds. Commands that work on a whole bus
                      (interfaces, scan, set-address, power-cycle, bench-dump,
                      snapshot, restore, doctor, line, apply --all) refuse it
    --device sn:SERIAL
                      the driver with that serial (sn:12345678): every module (or
                      --interface N) is scanned once and its drivers' serials read
    --trace           every report written and read to stderr
    --json            one JSON document on stdout (interfaces, scan, info, test, apply,
                      snapshot, diff; line: one object per driver and the summary)
    --yes, -y         answer yes to the confirmations; needed when stdin is no terminal
    --debug           the configurator's debug output to stderr
    --help, -h        this text
    --version         the version

COMMANDS
    interfaces                      list the modules ("1: Viaport-A SN: 00001234")
    scan                            probe the bus, one line per driver ("20 (8bit: 40)")
    info                            serial, revision, information block, mode, channels,
                                    levels, output type, start slot, currents, channel
                                    configuration
    mode i2c|dmx|dali|sequence      change the operating mode
    channel N on|off                switch channel N (1..4)
    current MA1 MA2 MA3 MA4         set the four currents, 80..1000 mA in steps of 5
                                    (volatile until stored; asks)
    level N VALUE                   set channel N's output level, 0..4095
    start-slot N                    set the DMX start slot, 1..509
    output-type linear|logarithmic  set the output curve
    channel-count N                 DALI/DMX channel count 1..4 (firmware 1.1.0.0 and up)
    tunable-white on|off            DALI tunable white mode (firmware 1.1.0.0 and up)
    twin on|off                     DALI twin mode (firmware 1.1.0.0 and up)
    store [--verify-store]          make the driver keep its settings (asks); says that
                                    the driver took the store command and answers;
                                    --verify-store: then a soft reset and a read-back,
                                    which show whether it kept them (see VERIFY STORE)
    reset                           reset the driver to its stored settings (asks)
    test                            run the channel test ("Channel 1: OK")
    broadcast i2c|dmx|dali|sequence switch every driver on the bus (asks); the bus is
                                    scanned first and each driver found probed after,
                                    and the count of those that answer is given
    set-address NEW                 give the only driver on the bus a new 7-bit
                                    address 1..7F (asks)
    upload FILE [--allow-empty]     upload a sequence file (asks); first says how many
                                    lines it read and names each line that is not one
                                    or two hex digits with the byte it is read as
                                    ("xyz" as 00, "1G" as 10). A file without a single
                                    such line (empty, only blank lines, NUL bytes, some
                                    other text) is refused and nothing is sent;
                                    --allow-empty: upload it as read (an empty file as
                                    255 bytes 00)
    save FILE                       save the driver's configuration to a file
    apply FILE [--all] [--verify] [--verify-store] [--strict]
                                    write a configuration file into the driver and store
                                    it (asks); --all: into every driver found, one result
                                    line each ("ok: stored"); --verify: read back and
                                    report differences ("ok: stored and read back");
                                    --verify-store: a soft reset and a read-back after
                                    the store ("ok: stored and kept after a reset");
                                    each driver keeps its own channel count and DALI
                                    options (register 0x11). The file is read as the
                                    window reads it, and a value that reading bends (not
                                    a plain decimal number, or outside its register's
                                    range: current_ch1=-16 is written as 1000 mA) is
                                    named in a warning with what is written instead;
                                    --strict: such a value, or a missing one, refuses the
                                    file and nothing is sent
    power-cycle                     switch the simulated drivers off and on: they lose
                                    what they did not store (--sim only)
    bench-dump FILE                 write a bench file that plays this bus: every module
                                    (or --interface N), every driver's address,
                                    information block and registers 0x02..0x11 as the
                                    read-out reads them; replay it with --sim=FILE.
                                    Reads only: nothing is written to a driver
    snapshot FILE                   save every driver on every module (or --interface N):
                                    module, address, serial, firmware and every setting
                                    the read-out reads, as one JSON document (see
                                    SNAPSHOT FILE). Reads only
    diff FILE                       compare the bus with a snapshot, driver by serial:
                                    settings that differ, drivers missing, new or at
                                    another address. Exit 0 when equal, 1 when not
    diff CONFIG.cfg                 compare one driver (--device) with a configuration
                                    file; register 0x11 is the driver's own, as apply
                                    keeps it; values the reading bends are warned of as
                                    apply warns of them. A file is a snapshot when it
                                    reads as one, a configuration file when it reads as
                                    one (its [setup] section); neither is refused with
                                    the reason of each
    restore FILE [--dry-run] [--verify-store]
                                    write each snapshot driver's settings back into the
                                    driver with its serial, store and read back (asks);
                                    the serial is read again before each driver is
                                    written; a driver at another address is reported,
                                    not moved; a snapshot that would set a current
                                    outside 80..1000 mA or a level above 4095, or a
                                    serial at two places, is refused and nothing is
                                    written;
                                    --dry-run: print what would be written, send no write;
                                    --verify-store: after its read-back each driver gets a
                                    soft reset and is read again
    restore FILE --replace SERIAL [--verify-store]
                                    prepare a new driver in place of the snapshot's
                                    driver SERIAL: it must be alone on the bus (the
                                    address change reaches every driver) and not itself
                                    a driver of the snapshot; the bus is scanned again
                                    after the question; it gets SERIAL's address and
                                    settings, stored and read back
    identify [--seconds N]          the driver shows itself: its outputs go full and off
                                    twice a second for N seconds (default 10, 1..3600),
                                    then it is put back as it was (also on Ctrl+C).
                                    Volatile writes only, never stored
    doctor                          why no module is found: backends, the vendor id
                                    and the settings files, modules on USB with their
                                    interfaces and pipes, device nodes, the udev rule;
                                    each problem with the command that fixes it. Exit 0
                                    when a module is usable and nothing needs fixing.
                                    With --sim: only the bench file
    doctor --setup VENDOR_ID        write the modules' USB vendor id (hex, 1234 or
                                    0x1234) into ~/.config/quadrel-configurator/
                                    viaport.conf, keeping its other lines, and print
                                    the udev rule for it with the commands that install
                                    it; where /etc/udev/rules.d is writable (root) the
                                    rule is installed at once, unless a rule with other
                                    text is there (never replaced). As root it refuses
                                    a settings folder of another user (sudo -E)
    line RECIPE.cfg --log FILE      the production line: every module is a jig holding
                                    one new driver at a time, all jigs at once. Per
                                    driver: wait for it at the factory address (a probe
                                    every 100 ms), read its serial (one already in the
                                    log fails as a duplicate, nothing written), the
                                    recipe's settings written and stored (not stored
                                    unless every write went through), the channel test,
                                    a reset and a read-back of every setting, then the
                                    address when the line gives one (--address, or
                                    --first-address counted up across the jigs, no gap,
                                    no duplicate; a driver that fails gives its address
                                    back). One log row (appended and synced) and one
                                    line (--json: one object) per driver, PASS or FAIL
                                    with the step and the reason; then the jig waits
                                    until the driver is taken off. A jig whose bus
                                    holds a driver elsewhere than at the factory
                                    address stops (the address change, sent to the
                                    general-call address, would move it too): at its
                                    start, and before each address change, which is
                                    sent only while nobody else answers. Ctrl+C or --count N
                                    (drivers in all) ends the run once the drivers on
                                    the jigs are done, with a summary: tries passed and
                                    failed per step, duplicates refused apart, first-pass
                                    and final yield over drivers, each jig. Exit 0 when
                                    every driver passed, on a re-test or not, and none
                                    was refused
      --factory-address ADDR        where new drivers answer (hex; default 20)
      --address ADDR                every driver moves to ADDR (hex)
      --first-address ADDR          drivers get ADDR, ADDR+1, ... (hex)
      --count N                     stop after N drivers
      --retests N                   a driver that failed may come back N more times
                                    (default 0: one that failed at or after its store
                                    never does); a pass after a failure is logged as
                                    PASS with the reason "re-test 1 after STEP: WHY"
      --stop-after-failures K       a jig stops after K failures in a row (a bad
                                    fixture); the other jigs go on
      --stall-after S               a jig waiting S seconds (default 60) for a driver
                                    to come or to be taken off says so, and again
                                    every S seconds
      --log FILE                    the CSV log; read first, so a restarted run keeps
                                    catching duplicates
      --station NAME, --operator NAME
                                    for the log (default: host name, user name): at
                                    most 64 bytes of UTF-8 without control characters
      --ledger URL --line NAME      one ledger for every station of line NAME, in
                                    PostgreSQL (URL: postgresql://... or a libpq
                                    key=value list; PG* variables and ~/.pgpass
                                    apply): a serial is claimed once across the
                                    factory, addresses come from one pool per line.
                                    The log is still written. A server that cannot be
                                    reached stops the line before its next driver,
                                    naming it (never its password)
    ledger init URL                 make the ledger's tables in the database at URL, or
                                    bring them to this version (harmless when they
                                    are), and grant the role quadrel_station INSERT and
                                    SELECT on them; a station logs in as a member of it

LINE RECIPE AND LOG
    The recipe is a configuration file as the window saves it ([setup]); every value the
    line writes must be there, in decimal, and one a driver takes (currents 16..200,
    levels 0..4095, start slot 1..509; anything else is refused, never bounded), with
    optional line settings, which the options override:
      [line]
      factory_address=0x20
      first_address=0x21            (or address=0x30)
      channel_test=OK OK Off any    (OK, Open, Off or any per channel; default: OK for
                                    each channel mode_0 enables, the others any)
    Register 0x11 keeps each driver's own channel configuration, as the window's store
    after a load writes it. The log's header:
      time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,
      duration_s,recipe_file,tool_version                           (one line)
    time in UTC (ISO 8601), jig the module's serial, recipe sixteen hex digits naming
    the recipe's values and channel test, address where the driver was left (0x21),
    reason "step: why" (identity, duplicate, recipe, store, channel test, verify,
    address), or for a pass after failed tries "re-test N after step: why" (empty for a
    pass at the first try), duration from the driver seen to its verdict, recipe_file
    the recipe's name as given, tool_version quadrelctl's. A log of the first eleven
    columns (earlier versions) is appended to in that form. Before the recipe's writes
    and store, and before the address change, a CLAIM row (reason "before the store",
    "before the address change") is synced: a claim a crash left without its verdict
    keeps that serial seen and its addresses given, and is named at every start. For a
    spreadsheet: import as UTF-8 CSV, comma separated; a field beginning with = + - @ is
    written with a ' before it (taken away again when read); a byte-order mark and
    CR LF line ends of a log a spreadsheet saved are kept.

SNAPSHOT FILE
    snapshot writes one JSON document; diff and restore read it (--json with snapshot
    also prints it on stdout):
      {"format": "quadrel-snapshot", "version": 1, "taken": "2026-12-15T11:40:00Z",
       "modules": [{"serial": "00001234", "product": "0x1501",
         "drivers": [{"address": "0x20", "serial": "12345678", "firmware": "1100",
           "settings": {"control": "0x0F", "currents_mA": [350, 350, 500, 500],
                        "levels": [0, 0, 4095, 0], "options": "0x40",
                        "start_slot": 1, "channel_config": "0x04"}}]}]}
    address: 7-bit, hex; serial: the driver's eight hex digits; firmware: its four
    version digits; control, options, channel_config: registers 0x0B, 0x0C, 0x11
    (channel_config only from firmware 1100 on); currents in mA; levels and start_slot
    as read. diff --json (addresses as numbers, as every --json output gives them)
    gives {"snapshot", "complete", "changes": [{"kind": changed |
    moved | missing | new | replaced, "serial", "live_serial", "saved": {"module",
    "address"}, "live": {...}, "differences": [{"name", "snapshot", "live"}]}]}.

NUMBERS
    Numbers given on the command line (level, start-slot, channel-count, current,
    channel N, --interface, --seconds, --count, --retests, --stop-after-failures) are
    plain decimal digits: no sign, no blanks, no leading zero; "010", "+5" and "1e1"
    are refused, never read as another number. Addresses and serials are hex (20,
    0x20). Numbers in the JSON files quadrelctl reads (snapshot, bench) are whole
    numbers as written: 1, not 1.0 or 1e0.

VERIFY STORE
    A driver that took the store command and answers after it may still have kept
    nothing: without --verify-store, store, apply and restore say only what they
    checked ("stored": the store command taken, the driver answering; "read back": its
    registers hold what was written). With --verify-store each driver then gets the soft
    reset (0x80 into register 0x0E), which puts it back on what it stored, and is read
    out again; a driver that did not keep every setting fails with exit 1, naming the
    settings that differ after the reset. The reset makes its outputs flicker.

INTERRUPTS
    Ctrl+C, SIGTERM or a closed terminal during store, current, set-address, upload,
    apply or restore lets the driver in progress finish its unit (its writes, its
    store, its closing probe or read-back; an upload its exchanges and the return to
    sequence mode), starts no further driver, says what became of each driver
    ("interrupted; done: ...; not written: ...") and exits 1. A second one says which
    driver is being finished and how long that takes at most; a third abandons it:
    no further report goes out, and the driver named may be half-written. Before the
    writes begin (a scan, the question) the command ends at once, having written
    nothing.

EXIT STATUS
    0   success: the driver answered every read and, after a write, a closing probe
    1   the operation failed: no answer (a driver that left the bus, a module that
        stopped answering, also part-way through a scan), file refused, nothing found,
        cancelled, the module in use by another process (after waiting 2 s), the
        simulated bench not written back (the run's changes are then lost), an upload
        the driver reported transfer errors for or whose closing command did not go
        through (the driver may keep its old sequence), a broadcast no driver
        answers after, an interrupt (see INTERRUPTS)
        diff: the bus or the driver differs from the file; restore --dry-run: the
        restore would exit 1 (a driver of the snapshot missing or not restorable)
    2   usage error: unknown command, value out of range, confirmation refused

EXAMPLES
    quadrelctl --sim scan
    quadrelctl --sim --device 20 current 350 350 500 500 --yes
    quadrelctl --json info
    quadrelctl --yes apply shop.cfg --all --verify
)HELP";

}  // namespace qdr::cli
