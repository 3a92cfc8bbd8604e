// Feeds arbitrary bytes to the bench-file reader. Whatever it accepts must be written
// back so that reading the written text gives the same bench, and writing that again
// gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/bench_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qdr::sim;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BenchConfig bench;
  std::string error;
  if (!ParseBench(text, "fuzz.json", bench, error)) {
    if (error.rfind("fuzz.json", 0) != 0) std::abort();  // every error names the file
    return 0;
  }
  const std::string written = SerializeBench(bench);
  BenchConfig again;
  if (!ParseBench(written, "fuzz.json", again, error)) std::abort();
  if (!(again == bench)) std::abort();
  if (SerializeBench(again) != written) std::abort();
  return 0;
}
