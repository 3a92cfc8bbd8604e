/*
 * Holds the command line's help as two constant strings, a short usage line and a full manual
 * page; an option that is added or renamed has to be edited in both.
 */
#include "mainwindow/window_help.h"

namespace qdr::ui {

// The two literals join into one string, and the spaces that open the second line up its options
// under the first. The header's extern declaration gives this const pointer external linkage;
// without it the name would be local to this source file.
const char* const kWindowUsage =
    "usage: quadrel-configurator [--simulate[=BENCH]] [--trace] [--debug] [--screenshot FILE]\n"
    "                            [--language de|en] [--help] [--version]\n";

// In a raw string, line breaks and indentation are printed as typed, so the column layout here is
// the layout on the terminal. The text starts right after the opening parenthesis to avoid a blank
// first line, and only )HELP" ends it, so quadrelctl(1) can stand inside.
const char* const kWindowHelp = R"HELP(NAME
    quadrel-configurator - the window that configures Quadrel LED drivers

SYNOPSIS
    quadrel-configurator [OPTIONS]

DESCRIPTION
    The configurator finds the Quadrel drivers on the I2C bus of a Viaport interface
    module, reads and changes their settings (channels, currents, mode, DMX, DALI), dims
    them live, uploads light sequences, stores settings in the driver and keeps
    configurations on disk. Functions > Installation shows every driver of every module
    at once, saves, compares and restores snapshots; View > Bus monitor shows every report
    on the bus. For scripts the same operations are in quadrelctl(1).
    Without options it works with real modules; their USB vendor id comes from
    VIAKIT_VENDOR_ID, else from ~/.config/quadrel-configurator/viaport.conf, else from
    /etc/quadrel-configurator/viaport.conf (quadrelctl doctor --setup VENDOR_ID writes it
    and the udev rule that gives access to the modules).

OPTIONS
    --simulate[=BENCH]  use the simulated bench in BENCH, or the default bench in
                        ~/.local/state/quadrel-configurator/bench.json
    --trace             every report written and read to stderr
    --debug             the configurator's debug output to stderr
    --screenshot FILE   save the window as PNG once it has connected and read the
                        driver, then quit; messages are answered and printed to stderr
    --language de|en    the window in German or English for this run; without it the
                        desktop's language decides (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
    --help, -h          this text
    --version           the version
)HELP";

}  // namespace qdr::ui
