#pragma once
// quadrelctl against a bench file of its own in a fresh folder, with instant time-outs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/atomic_file.h"
#include "common/file_read.h"
#include "bench/bench_file.h"

namespace qdr::test {

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quadrelctl-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    bench_ = folder_ + "/bench.json";
    sim::BenchConfig config = sim::DefaultBench();
    config.instantTimeouts = true;
    UseBench(config);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void UseBench(const sim::BenchConfig& config) {
    ASSERT_EQ(sim::SaveBenchFile(bench_, config), "");
  }
  sim::BenchConfig Bench() {
    sim::BenchConfig config;
    std::string error;
    EXPECT_TRUE(sim::LoadBenchFile(bench_, config, error)) << error;
    return config;
  }
  sim::DriverState& DriverIn(sim::BenchConfig& config, std::size_t index = 0) {
    return config.modules.at(0).drivers.at(index);
  }
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--sim=" + bench_, "--trace"});
    return RunCli(args, folder_);
  }
  // The reports a run moved: every line its trace shows.
  static unsigned ReportCount(const CliResult& result) {
    unsigned count = 0;
    for (const std::string& line : SplitLines(result.err))
      if (IsReportLine(line)) ++count;
    return count;
  }
  // The report number of the first trace line that begins with prefix; 0 when none does.
  static unsigned ReportWith(const CliResult& result, const std::string& prefix) {
    unsigned report = 0;
    for (const std::string& line : SplitLines(result.err)) {
      if (!IsReportLine(line)) continue;
      ++report;
      if (line.rfind(prefix, 0) == 0) return report;
    }
    return 0;
  }
  std::string FileText(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
    return text;
  }

  std::string folder_;
  std::string bench_;

 private:
  static bool IsReportLine(const std::string& line) { return line.rfind("> p", 0) == 0 || line.rfind("< p", 0) == 0; }
};

}  // namespace qdr::test
