// Turns a program's --help text into its manual page, so the two never disagree. The help
// is written as a manual: sections in capitals at the left edge; under them paragraphs
// indented four columns; in OPTIONS, COMMANDS and EXIT STATUS entries whose term stands at
// four columns and whose description follows after two or more blanks (or on the lines
// below, indented deeper); deeper-indented lines outside an entry are shown as written.
//
//   help_to_man NAME SECTION VERSION < help.txt > NAME.SECTION
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";  // a minus, not a hyphen: options copied from the page work
    else
      out += c;
  }
  // a line beginning with a period or an apostrophe would be taken for a request
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::size_t Indent(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

bool IsSection(const std::string& line) {
  if (line.empty() || !std::isupper(static_cast<unsigned char>(line[0]))) return false;
  for (const char c : line)
    if (!std::isupper(static_cast<unsigned char>(c)) && c != ' ') return false;
  return true;
}

bool HasEntries(const std::string& section) {
  return section == "OPTIONS" || section == "COMMANDS" || section == "EXIT STATUS";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: help_to_man NAME SECTION VERSION < help.txt\n";
    return 2;
  }
  const std::string name = argv[1];
  std::string upper;
  for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(line);

  std::cout << ".TH " << upper << " " << argv[2] << " \"\" \"" << name << " " << argv[3] << "\" \"User Commands\"\n";
  // paths and options are not to be hyphenated or stretched
  std::cout << ".nh\n.ad l\n";
  std::string section;
  enum class Mode { Text, Entry, Verbatim } mode = Mode::Text;
  std::size_t column = 0;  // where the current entry's description lines begin
  bool paragraph = false;  // a paragraph is open
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto leave = [&] {
      if (mode == Mode::Verbatim) std::cout << ".fi\n.RE\n";
      mode = Mode::Text;
    };
    if (line.find_first_not_of(' ') == std::string::npos) {
      leave();
      paragraph = false;
      continue;
    }
    if (IsSection(line)) {
      leave();
      section = line;
      paragraph = false;
      std::cout << ".SH \"" << section << "\"\n";
      continue;
    }
    const std::size_t indent = Indent(line);
    const std::string text = line.substr(indent);
    if (mode == Mode::Entry && indent > 4 && (column == 0 || indent == column)) {
      column = indent;
      std::cout << Escaped(text) << "\n";
      continue;
    }
    if (mode == Mode::Verbatim && indent > 4) {
      std::cout << Escaped(line.substr(std::min<std::size_t>(indent, 6))) << "\n";
      continue;
    }
    if (indent == 4 && (HasEntries(section) || section == "EXAMPLES")) {
      leave();
      if (section == "EXAMPLES") {
        std::cout << ".nf\n" << Escaped(text) << "\n.fi\n";
        continue;
      }
      const std::size_t gap = text.find("  ");
      const std::string term = gap == std::string::npos ? text : text.substr(0, gap);
      std::cout << ".TP\n\\fB" << Escaped(term) << "\\fR\n";
      mode = Mode::Entry;
      column = 0;
      if (gap != std::string::npos) {
        const std::size_t start = text.find_first_not_of(' ', gap);
        column = indent + start;
        std::cout << Escaped(text.substr(start)) << "\n";
      }
      continue;
    }
    if (indent > 4) {
      leave();
      std::cout << ".RS\n.nf\n" << Escaped(line.substr(std::min<std::size_t>(indent, 6))) << "\n";
      mode = Mode::Verbatim;
      continue;
    }
    leave();
    if (!paragraph && section != "NAME") std::cout << ".PP\n";
    paragraph = true;
    std::cout << Escaped(text) << "\n";
  }
  if (mode == Mode::Verbatim) std::cout << ".fi\n.RE\n";
  return 0;
}
