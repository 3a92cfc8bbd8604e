#pragma once
// A kit of one module whose replies are scripted by the test: each read takes the next
// scripted reply, or times out when none is left. Every report is logged as the bench logs.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "kit/exchange_log.h"
#include "kit/kit_backend.h"

namespace qdr::test {

class ScriptedBackend : public kit::Backend {
 public:
  ScriptedBackend(unsigned product, int reportSize) : product_(product), size_(reportSize) {}

  // A reply report: byte 0 id, byte 1 count, then data; padded with zeros to the size.
  void AddReply(std::vector<std::uint8_t> bytes) {
    bytes.resize(static_cast<std::size_t>(size_), 0);
    replies_.push_back(std::move(bytes));
  }
  void FailWritesFrom(unsigned n) { failWritesFrom_ = n; }

  unsigned Open() override { return 1; }
  ViakitHandle Handle(unsigned index) const override {
    return index == 1 ? const_cast<ScriptedBackend*>(this) : nullptr;
  }
  unsigned ProductId(ViakitHandle) const override { return product_; }
  std::wstring Serial(ViakitHandle) const override { return L"SCRIPT"; }
  bool SetTimeout(ViakitHandle, unsigned) override { return true; }
  int Write(ViakitHandle, int pipe, const std::uint8_t* buffer, int size) override {
    ++writes_;
    const int result = failWritesFrom_ != 0 && writes_ >= failWritesFrom_ ? -1 : size;
    log_.Add(kit::MakeExchange(kit::ExchangeRecord::Direction::Written, 0, pipe, buffer, size, result));
    return result;
  }
  int Read(ViakitHandle, int pipe, std::uint8_t* buffer, int size) override {
    if (replies_.empty()) {
      log_.Add(kit::MakeExchange(kit::ExchangeRecord::Direction::Read, 0, pipe, buffer, size, 0));
      return 0;
    }
    const auto& reply = replies_.front();
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), static_cast<std::size_t>(size)), buffer);
    replies_.pop_front();
    log_.Add(kit::MakeExchange(kit::ExchangeRecord::Direction::Read, 0, pipe, buffer, size, size));
    return size;
  }
  void Close() override {}
  std::string LastError() const override { return {}; }

  const kit::ExchangeLog& Log() const { return log_; }
  std::size_t RepliesLeft() const { return replies_.size(); }

 private:
  unsigned product_;
  int size_;
  std::deque<std::vector<std::uint8_t>> replies_;
  unsigned writes_ = 0;
  unsigned failWritesFrom_ = 0;
  kit::ExchangeLog log_;
};

}  // namespace qdr::test
