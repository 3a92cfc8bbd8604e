/*
 * Counts termination signals while a guard stands and turns the count into a warning, then into
 * giving up the driver being written. Handler and guard share the globals below, since a signal
 * handler is passed no object to work on. BeginUnit prepares both messages before it marks the
 * unit, so the handler only has to write finished bytes. Once EndUnit takes the mark away, a
 * signal just raises the flag and the count.
 */
#include "cli/interrupt_guard.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "kit/kit_backend.h"
#include "operations/read_bus.h"

namespace qdr::cli {
namespace {

// What the handler touches: lock-free atomics, and two texts that are only written while
// no unit is marked as under way.
std::atomic<bool> interrupted{false};
std::atomic<int> signals{0};
std::atomic<bool> unitUnderWay{false};
std::atomic<bool> abandoned{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

char finishingText[512];
std::size_t finishingLength = 0;
char abandonText[512];
std::size_t abandonLength = 0;

void Say(const char* text, std::size_t length) {
  // nothing to do about a failed write to stderr inside a signal handler
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, length);
}

void OnInterrupt(int) {
  interrupted = true;
  const int count = ++signals;
  // The count runs from the making of the guard, not from the start of the unit, so a signal
  // between units counts too. After an abandonment further signals print nothing.
  if (!unitUnderWay || abandoned) return;
  if (count == 2) {
    Say(finishingText, finishingLength);
  } else if (count >= 3) {
    abandoned = true;
    kit::StopReports();
    Say(abandonText, abandonLength);
  }
}

// text, cut to fit buffer, as the handler's text
void Keep(const std::string& text, char (&buffer)[512], std::size_t& length) {
  // No terminating zero is stored, so the length must travel with the bytes; a text of 600 bytes
  // is kept as its first 512.
  length = std::min(text.size(), sizeof buffer);
  std::memcpy(buffer, text.data(), length);
}

}  // namespace

InterruptGuard::InterruptGuard() {
  interrupted = false;
  signals = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptGuard::~InterruptGuard() {
  unitUnderWay = false;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

std::atomic<bool>& InterruptGuard::Interrupted() { return interrupted; }

bool InterruptGuard::Abandoned() { return abandoned; }

void InterruptGuard::BeginUnit(const std::string& driver, unsigned exchanges) {
  // The mark goes first, or a signal could print a text that is half rewritten.
  unitUnderWay = false;
  // Rounded up to whole seconds: 2001 ms is announced as 3 s, 2000 ms as 2 s.
  const unsigned seconds = (exchanges * kReadTimeoutMs + 999) / 1000;
  Keep("quadrelctl: finishing " + driver + " first; that takes at most " + std::to_string(seconds) +
           " s; Ctrl+C again abandons it and may leave it half-written.\n",
       finishingText, finishingLength);
  Keep("quadrelctl: abandoned " + driver + "; it may be half-written\n", abandonText, abandonLength);
  unitUnderWay = true;
}

void InterruptGuard::EndUnit() { unitUnderWay = false; }

void UnitSummary::Add(Outcome outcome, const std::string& driver) {
  std::string& list = lists_[outcome];
  list += (list.empty() ? "" : ", ") + driver;
}

std::string UnitSummary::Text() const {
  static constexpr std::array<const char*, 4> kNames = {"done", "failed", "abandoned, may be half-written",
                                                        "not written"};
  std::string text;
  // The index picks both the list and its name, so kNames must keep the order of Outcome.
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (!lists_[i].empty()) text += (text.empty() ? "" : "; ") + std::string(kNames[i]) + ": " + lists_[i];
  return text;
}

}  // namespace qdr::cli
