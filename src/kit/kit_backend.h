#pragma once
// The two kinds of kit behind the Viakit functions, and the choice between them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/phrase.h"
#include "kit/viakit.h"

namespace qdr::kit {

// A source of interface modules. Handles are opaque; a backend answers a handle it does
// not know like no interface.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual unsigned Open() = 0;  // number of modules found
  virtual ViakitHandle Handle(unsigned index) const = 0;  // 1-based; null out of range
  virtual unsigned ProductId(ViakitHandle handle) const = 0;
  virtual std::wstring Serial(ViakitHandle handle) const = 0;
  // Where the module is attached, in words for the user ("USB 1-1.2"); empty when the
  // backend cannot tell. Names a module that reports no serial number.
  virtual std::string Location(ViakitHandle /*handle*/) const { return {}; }
  virtual bool SetTimeout(ViakitHandle handle, unsigned milliseconds) = 0;
  virtual int Write(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) = 0;
  virtual int Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) = 0;
  // Drops the reports waiting to be read on pipe: they came when none was awaited (a reply
  // after its request's time-out, or one the module sent twice). Write drops them too,
  // before it sends its request. Returns how many were dropped now.
  virtual unsigned DropWaiting(ViakitHandle /*handle*/, int /*pipe*/) { return 0; }
  // How many such reports were dropped on handle, by Write or DropWaiting, since the kit
  // opened it.
  virtual unsigned Dropped(ViakitHandle /*handle*/) const { return 0; }
  virtual void Close() = 0;
  // Why the last Open found nothing or failed, for the front ends; empty when all went well.
  virtual std::string LastError() const = 0;
  // Why the last Open found nothing because another process owns a module, naming the
  // module and the process (LastError names them too); empty when none does.
  virtual Phrase InUse() const { return {}; }
  // Whether the host's own pauses between steps may be skipped: true for a simulated
  // bench with instant time-outs, whose clock only moves when something is sent.
  virtual bool SkipsPauses() const { return false; }
};

// Installs the backend the Viakit functions use from now on (closing any previous one
// that is still open). Null removes it: the kit then finds no module.
void UseBackend(std::unique_ptr<Backend> backend);

// The installed backend, or null.
Backend* CurrentBackend();

// Why the kit found nothing or failed, in words for the user; empty when all went well.
std::string LastError();

// Why the last open found nothing because another process owns a module (Backend::InUse);
// empty when none does.
Phrase InUse();

// Where a module of the last open is attached (Backend::Location); empty for no interface.
std::string ModuleLocation(ViakitHandle handle);

// The host's pause between steps of an operation (the bus scan's 10 ms between probes, the
// channel test's 100 ms): sleeps, unless the backend skips pauses.
void Pause(unsigned milliseconds);

// Reports dropped unread on handle since the kit opened it (Backend::Dropped): a count that
// grows while an operation runs says that one of its replies may have been another's.
unsigned StrayReports(ViakitHandle handle);

// Drops the reports that wait on handle's pipe now (Backend::DropWaiting); how many.
unsigned DropStrayReports(ViakitHandle handle, int pipe);

// Receives one line per report written or read (see exchange_log.h for the format), for
// the front ends' --trace. Empty: no trace.
void SetTraceSink(std::function<void(std::string_view line)> sink);

// A second receiver of the same lines, beside the trace: the window's bus monitor while it
// is open. Empty: none. The sink is called on the thread that made the exchange, with the
// kit's trace lock held, so it must not call the kit.
void SetMonitorSink(std::function<void(std::string_view line)> sink);

// From now on no report goes out or is read: every ViakitWrite and ViakitRead fails as on
// a module that is gone, and nothing is traced. For a user who gives up on an operation
// in the middle: the exchange under way ends, and the operation then fails at once
// instead of waiting out its time-outs. Safe to call from a signal handler; lasts until
// the process ends.
void StopReports();

}  // namespace qdr::kit
