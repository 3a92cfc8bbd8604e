// Golden test of one sequence file: reads FILE.xseq and compares the 255 bytes (sixteen to
// a line, upper-case hex) or the refusal ("refused: ...") with FILE.expected.
//   sequence_golden CASE.xseq CASE.expected
#include <cstdio>
#include <string>

#include "common/atomic_file.h"
#include "read_text.h"
#include "files/sequence_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sequence_golden CASE.xseq CASE.expected\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string expected, error;
  if (!qdr::ReadWholeFile(argv[2], qdr::test::kAnyFile, expected, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::string actual;
  qdr::files::SequenceData bytes{};
  qdr::Phrase refusal;
  if (qdr::files::ReadSequenceFile(path, bytes, refusal)) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
      actual += digits;
      actual += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
  } else {
    actual = "refused: " + refusal.English().substr(path.size() + 2) + "\n";
  }
  if (actual == expected) return 0;
  std::fprintf(stderr, "%s\nexpected:\n%sgot:\n%s", path.c_str(), expected.c_str(), actual.c_str());
  return 1;
}
