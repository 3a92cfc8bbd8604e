#pragma once
// One run's connection: the kit backend, the chosen module set up for I2C as the window
// sets it up, and the driver the command works on. Closing switches the I2C function off
// and closes the kit, so the simulated bench keeps its drivers' state.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/options.h"
#include "kit/viakit.h"
#include "operations/read_bus.h"
#include "protocol/transfer_status.h"

namespace qdr::sim {
class SimBackend;
}

namespace qdr::cli {

class Session {
 public:
  Session(const Options& options, Console& console);
  // Finishes the session if Finish was not called.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Chooses the backend and opens the kit. kOk, or the exit status after saying why.
  int OpenKit();
  // Switches the I2C function off and closes the kit. kOk, or kFailed after saying that
  // the simulated bench could not be written back: what the run changed on it is lost.
  int Finish();
  // The modules the kit found, in its order.
  std::vector<ViakitHandle> Modules() const;
  // Opens the kit and gives the module of --interface, or without it every module found.
  // kOk, or the exit status after saying why.
  int ChooseModules(std::vector<ViakitHandle>& chosen);
  // Opens the kit, chooses the module (--interface, or the only one) and sets it up:
  // read time-out 1000 ms, I2C function on.
  int Start();
  // Makes handle the session's module and sets it up: read time-out 1000 ms, I2C function on.
  // False, after saying so, when the module took no switch report.
  bool UseModule(ViakitHandle handle);

  // The driver of --device sn:SERIAL: the modules of --interface (or all) are searched, one
  // scan each, and the one place whose driver gives the serial becomes the session's module
  // and driver. kOk, or the exit status after saying why (absent, found at more than one
  // place, a module that stopped answering).
  int StartOnSerial(int& address7);

  // Probes 1..127 with the 10 ms pauses of the window's scan into found (7-bit addresses).
  // kOk, or kFailed after saying that the module stopped answering part-way (found then
  // holds the drivers found before it did) or that the scan is incomplete (some address
  // gave no clear answer; found holds the drivers that did), followed by after.
  int Scan(std::vector<int>& found, const std::string& after = "");
  // The driver to work on: --device (probed first, once more when the probe got no clear
  // answer), else the only one a whole scan finds.
  int ResolveDevice(int& address7);

  ViakitHandle Handle() const { return handle_; }
  Console& Out() { return console_; }
  const Options& Opts() const { return options_; }
  sim::SimBackend* Bench() const { return bench_; }

  // The module's number as "interfaces" lists it and --interface takes it; 0 for none.
  int ModuleNumber(ViakitHandle handle) const;
  // kOk for a read of whole buses that went through; otherwise says where it ended ("module
  // 2 stopped answering during the scan", "module 1: the Quadrel at 20 (8bit: 40) did not
  // answer"), followed by after, and gives kFailed. modules are the ones the read was given.
  int CheckBusRead(const BusReadResult& read, const std::vector<ViakitHandle>& modules, const std::string& after = "");

  // kOk for TransferDone; otherwise says which driver failed and how, and gives kFailed.
  int Check(TransferStatus status, int address7);
  // A single write confirmed: the write's status, then a probe that the driver is still
  // there (a write's reply only completes the exchange; it is not the driver's word).
  int CheckWrite(TransferStatus status, int address7);

 private:
  const Options& options_;
  Console& console_;
  sim::SimBackend* bench_ = nullptr;
  ViakitHandle kit_ = nullptr;
  ViakitHandle handle_ = nullptr;
  bool finished_ = false;
};

}  // namespace qdr::cli
