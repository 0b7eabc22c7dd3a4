// The list of which lines of the log give rows, as the README and the
// manual page give it: each sentence with a log that shows it, the rows
// WHO.RIP then holds and what standard error says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/memory_file_system.h"
#include "testing/in_process_run.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

using namespace std::string_literals;

// A sentence with its lines joined by single spaces, markers in double
// quotes: the README's code spans and the manual page's roff made alike.
std::string plain(std::string_view text) {
  std::string joined;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '`') {
      joined += '"';
    } else if (c == '\\' && text.substr(at, 2) == "\\-") {
      joined += '-';
      ++at;
    } else if (c == '\n' || c == ' ') {
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
      while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
    } else {
      joined += c;
    }
  }
  while (!joined.empty() && joined.back() == ' ') joined.pop_back();
  return joined;
}

constexpr std::string_view kListHead = "Which lines of the log give rows:";

// The README's list: the sub-items under its head.
std::vector<std::string> readmeSentences() {
  const std::string readme = sourceFile("README.md");
  std::vector<std::string> sentences;
  size_t at = readme.find(std::string("- ") + std::string(kListHead) + "\n");
  EXPECT_NE(at, std::string::npos) << "no list in the README";
  if (at == std::string::npos) return sentences;
  at = readme.find('\n', at) + 1;
  for (size_t end; at < readme.size() && readme.compare(at, 4, "  - ") == 0; at = end + 1) {
    end = readme.find('\n', at);
    std::string item = readme.substr(at + 4, end - at - 4);
    while (readme.compare(end + 1, 4, "    ") == 0) {
      const size_t next = readme.find('\n', end + 1);
      item += "\n" + readme.substr(end + 5, next - end - 5);
      end = next;
    }
    sentences.push_back(plain(item));
  }
  return sentences;
}

// The manual page's list: the paragraphs after its head, each after .IP.
std::vector<std::string> manualPageSentences() {
  const std::string page = sourceFile("man/voxmere.1");
  std::vector<std::string> sentences;
  size_t at = page.find(std::string(kListHead) + "\n");
  EXPECT_NE(at, std::string::npos) << "no list in the manual page";
  if (at == std::string::npos) return sentences;
  at = page.find('\n', at) + 1;
  while (page.compare(at, 4, ".IP ") == 0) {
    const size_t start = page.find('\n', at) + 1;
    const size_t end = page.find("\n.", start);
    sentences.push_back(plain(page.substr(start, end - start)));
    at = end + 1;
  }
  return sentences;
}

// A table row as WHO.RIP holds it: a short field padded to its column, a
// long one shifting the rest.
std::string row(const std::string& time, const std::string& security, const std::string& name,
                const std::string& location, const std::string& speed) {
  auto padded = [](std::string field, size_t width) {
    field.resize(std::max(width, field.size() + 1), ' ');
    return field + " ";
  };
  return time + "  " + padded(security, 15) + padded(name, 21) + padded(location, 20) +
         padded(speed, 7).substr(0, std::max<size_t>(7, speed.size() + 1));
}

std::string eventRow(const std::string& time) {
  return row(time, "Computer", "System Event Thanks", "Main Operations", "Local");
}

// The rows of a WHO.RIP, without their slots' prefixes.
std::vector<std::string> rowsOf(const std::string& rip) {
  std::vector<std::string> rows;
  for (size_t at = 0, end; (end = rip.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = rip.substr(at, end - at);
    if (line.starts_with("!|@0X") && line.size() > 7) rows.push_back(line.substr(7));
  }
  return rows;
}

std::string leftOut(int line) {
  return "voxmere: Activity.001:" + std::to_string(line) +
         ": left out: not a caller line of the expected shape\n";
}

TEST(LogRules, EachSentenceOfTheListHoldsForItsLog) {
  struct Rule {
    const char* opening;  // the sentence's first words
    std::string log;
    std::vector<std::string> rows;
    std::string notices;
  } rules[] = {
      {"The log is read up to its first 0x1A byte",
       "09:00 EV\0ENT\r09:01 EVENT\n09:02 EVENT\r\n09:03 EVENT\n\r09:04 EVENT\x1A\x1A\r\n"
       "09:05 EVENT\x1A\r\n"s,
       {eventRow("09:00"), eventRow("09:01"), eventRow("09:02"), eventRow("09:03"),
        eventRow("09:04")},
       "voxmere: Activity.001:5: the log ends at a 0x1A byte; 17 bytes after it are not read\n"},
      {"A line gives rows only if its third byte is",
       "21:00 EVENT RUNNER [SYSOP] - HOME at 33600bps\r\n21:01 EVENT\r\n"
       "21:02 JANE Q [VISITOR] - TOWN at 2400bps\r\n1:00 EVENT\r\n12-00 JO [V] - T at 2400bps\r\n"
       "12:00 logged off\r\nab\r\n\r\n12:00 Event at 2400 BPS\r\n",
       {eventRow("21:00"), row("21:00", "SYSOP", "EVENT RUNNER", "HOME", "33600"),
        eventRow("21:01"), row("21:02", "VISITOR", "JANE Q", "TOWN", "2400")},
       ""},
      {"A caller row's time is the first 5 bytes",
       "08:05xJANE Q PUBLIC [VISITOR] - SMALLTOWN, IN THE VALLEY at 2400bps\r\n"
       "08:06 JO [V]] -xHOME at  at 9600bps bps\r\n",
       {row("08:05", "VISITOR", "JANE Q PUBLIC", "SMALLTOWN, IN THE V", "2400"),
        row("08:06", "V", "JO", "HOME", " at 9600")},
       ""},
      {"A caller line whose cut cannot be made",
       "12:00 JOE [U - T at 2400bps\r\n12:0 [V] - T at 2400bps\r\n"
       "12:00 JO ]V [X] - T at 2400bps\r\n12:00 JO [V] - at 2400bps\r\n"
       "12:00 JO [V] - T bps at 2400\r\n12:00 JO [V] T at 2400bps\r\n"
       "12:00 EVENT" +
           std::string(32767, 'x') + "\r\n08:05 " + std::string(32730, 'N') +
           " [U] - T at 2400bps\r\n09:00 EVENT\x1A\r\n09:01 EVENT\r\n",
       {eventRow("09:00")},
       leftOut(1) + leftOut(2) + leftOut(3) + leftOut(4) + leftOut(5) + leftOut(6) +
           "voxmere: Activity.001:7: left out: longer than 32,767 bytes\n"
           "voxmere: Activity.001:8: left out: its row would be longer than 32,767 bytes\n"
           "voxmere: Activity.001:9: the log ends at a 0x1A byte; 15 bytes after it are not "
           "read\n"},
  };
  const std::vector<std::string> sentences = readmeSentences();
  ASSERT_EQ(sentences.size(), std::size(rules)) << "a sentence without its log, or a log too many";
  EXPECT_EQ(manualPageSentences(), sentences) << "the manual page says the same";
  for (size_t i = 0; i < sentences.size(); ++i) {
    const Rule& rule = rules[i];
    SCOPED_TRACE(sentences[i]);
    EXPECT_TRUE(sentences[i].starts_with(rule.opening)) << "the sentences come in the rules' order";
    MemoryFileSystem files;
    files.addFile("Activity.001", rule.log);
    InProcessRun run = runInProcess(files, "HARBOR");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.notices, rule.notices);
    EXPECT_EQ(rowsOf(files.contents("WHO.RIP").value_or("")), rule.rows);
  }
}

}  // namespace
}  // namespace voxmere
