#include "bench/sim_module.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "protocol/report_layout.h"

namespace qdr::sim {

SimModule::SimModule(const ModuleConfig& config, Timing timing)
    : config_(config),
      product_(FindProduct(config.product)),
      timing_(timing),
      line_(config.line, std::chrono::steady_clock::now()) {
  for (const auto& state : config.drivers) drivers_.emplace_back(state);
  // a module that takes no switch report has its I2C function on from the start
  i2cOn_ = product_ && !product_->sendsSwitchReport;
}

ModuleConfig SimModule::Snapshot() const {
  ModuleConfig config = config_;
  config.drivers.clear();
  for (const auto& driver : drivers_) config.drivers.push_back(driver.State());
  config.line = line_.Snapshot();
  return config;
}

void SimModule::PowerCycle() {
  for (auto& driver : drivers_) driver.PowerCycle();
  if (SimDriver* jig = line_.Jig()) jig->PowerCycle();
}

bool SimModule::Valid(int pipe, int size) const {
  return product_ && pipe == product_->i2cPipe && size == product_->reportSize;
}

// A USB module moves one report per frame, and its frames tick whatever the host does:
// sleeping until the tick, not for a frame's length, keeps the sleeps' overshoot from
// adding up over a long run of reports.
void SimModule::CountReport() {
  ++reports_;
  line_.Step(reports_, Now());
  if (std::binary_search(config_.interruptAt.begin(), config_.interruptAt.end(), reports_)) std::raise(SIGINT);
  if (reports_ == config_.killAt) std::raise(SIGKILL);
}

void SimModule::Pause() {
  if (timing_.reportLatencyUs == 0) return;
  const std::chrono::microseconds frame(timing_.reportLatencyUs);
  const auto now = std::chrono::steady_clock::now();
  auto tick = lastTick_ + frame;
  if (tick < now) tick += ((now - tick) / frame + 1) * frame;
  lastTick_ = tick;
  std::this_thread::sleep_until(tick);
}

int SimModule::Write(int pipe, const std::uint8_t* buffer, int size) {
  CountReport();
  Pause();
  if (Unplugged() || !Valid(pipe, size) || reports_ == config_.refuseReport) return -1;
  if (!Mute()) Run(buffer);
  return size;
}

void SimModule::WaitUntil(std::chrono::steady_clock::time_point then) {
  const auto now = Now();
  if (then <= now) return;
  if (timing_.instantTimeouts) skipped_ += then - now;
  else std::this_thread::sleep_until(then - skipped_);
}

int SimModule::Read(int pipe, std::uint8_t* buffer, int size) {
  CountReport();
  Pause();
  if (Unplugged() || !Valid(pipe, size)) return -1;
  const auto deadline = Now() + std::chrono::milliseconds(timeoutMs_);
  if (Mute() || replies_.empty() || replies_.front().arrives > deadline) {
    WaitUntil(deadline);
    return 0;
  }
  WaitUntil(replies_.front().arrives);
  const auto& reply = replies_.front().bytes;
  std::copy(reply.begin(), reply.end(), buffer);
  replies_.pop_front();
  return size;
}

unsigned SimModule::DropWaitingReplies() {
  unsigned dropped = 0;
  for (; Arrived(); ++dropped) replies_.pop_front();
  dropped_ += dropped;
  return dropped;
}

std::optional<std::vector<std::uint8_t>> SimModule::TakeReply(int pipe) {
  if (Unplugged() || !Valid(pipe, ReportSize()) || Mute() || !Arrived()) return std::nullopt;
  CountReport();
  Pause();
  // this report may be the one from which the module is gone or mute, as a read's would be
  if (Unplugged() || Mute()) return std::nullopt;
  std::vector<std::uint8_t> reply = std::move(replies_.front().bytes);
  replies_.pop_front();
  return reply;
}

std::optional<std::chrono::steady_clock::time_point> SimModule::NextReplyAt() const {
  if (replies_.empty() || Arrived()) return std::nullopt;
  return replies_.front().arrives - skipped_;
}

void SimModule::Run(const std::uint8_t* report) {
  switch (report[0]) {
    case report::kSwitchId:
      if (product_->sendsSwitchReport) i2cOn_ = report[report::kSwitchState] != 0;
      return;  // the switch report has no reply
    case report::kWriteId:
      RunWrite(report);
      return;
    case report::kReadId:
      RunRead(report);
      return;
    default:
      return;  // reports of other functions of the module do not concern the bus
  }
}

void SimModule::QueueReply(std::uint8_t id, std::span<const std::uint8_t> data, std::optional<std::uint8_t> count) {
  std::vector<std::uint8_t> reply(static_cast<std::size_t>(ReportSize()), 0);
  reply[0] = id;
  reply[report::kReplyCount] = count.value_or(static_cast<std::uint8_t>(data.size()));
  std::copy(data.begin(), data.end(), reply.begin() + report::kReplyData);
  auto arrives = Now();
  if (config_.lateReplyTo != 0 && reports_ == config_.lateReplyTo)
    arrives += std::chrono::milliseconds(config_.lateReplyMs);
  // a reply never overtakes the one before it
  if (!replies_.empty()) arrives = std::max(arrives, replies_.back().arrives);
  if (config_.doubleReplyTo != 0 && reports_ == config_.doubleReplyTo) replies_.push_back(Reply{reply, arrives});
  replies_.push_back(Reply{std::move(reply), arrives});
}

void SimModule::RunWrite(const std::uint8_t* report) {
  const int count = report[report::kCount] - report::kWriteCountBase;  // address + register + data
  const std::uint8_t address7 = report[report::kAddress] >> 1;
  bool acknowledged = false;
  if (i2cOn_ && count >= 1 && count <= ReportSize() - 2) {
    const std::span<const std::uint8_t> bytes(report + report::kRegister,
                                              static_cast<std::size_t>(count - 1));
    // the line counts probes on what goes over the bus, whether the jig's driver takes it or not
    if (address7 == report::kGeneralCall) line_.GeneralCall();
    else line_.Written(address7, bytes.size());
    ForEachOnBus([&](SimDriver& driver) {
      if (address7 == report::kGeneralCall) {
        driver.GeneralCall(bytes);
        acknowledged = true;
      } else if (driver.State().address == address7) {
        driver.Write(bytes);
        if (!driver.Silent()) acknowledged = true;  // one that falls silent at a store lets it go unanswered
      }
    });
  }
  const std::uint8_t written = acknowledged ? static_cast<std::uint8_t>(count) : 0;
  QueueReply(report::kWriteId, {}, written);
}

void SimModule::RunRead(const std::uint8_t* report) {
  const std::size_t count = report[report::kCount];
  if (count == 0) return;  // nothing to read, nothing to reply
  const std::uint8_t address7 = report[report::kAddress] >> 1;
  // drivers sharing an address answer together; the open-drain bus ANDs their bytes
  std::vector<std::uint8_t> data;
  bool answered = false;
  if (i2cOn_ && address7 != report::kGeneralCall) {
    data.assign(count, 0xFF);
    ForEachOnBus([&](SimDriver& driver) {
      if (driver.State().address != address7) return;
      const auto bytes = driver.Read(count);
      for (std::size_t i = 0; i < count; ++i) data[i] &= bytes[i];
      answered = true;
    });
    line_.Read(address7, reports_, Now());  // after its answer: a driver leaves after the last probe
  }
  if (!answered) {
    QueueReply(report::kReadId, {});
    return;
  }
  std::size_t room = report::ReplyDataRoom(static_cast<std::size_t>(ReportSize()));
  if (config_.blockReplyBytes != 0) room = std::min<std::size_t>(room, config_.blockReplyBytes);
  for (std::size_t offset = 0; offset < count; offset += room) {
    const std::size_t length = std::min(room, count - offset);
    QueueReply(report::kReadId, std::span<const std::uint8_t>(data).subspan(offset, length));
  }
}

}  // namespace qdr::sim
