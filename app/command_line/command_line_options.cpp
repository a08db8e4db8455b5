// The option table and the parser that walks the arguments against it.
#include "app/command_line/command_line_options.h"

#include <string_view>

namespace {

struct OptionRow {
  char shortName;        // '\0': none
  const char* longName;  // without the leading "--"
  bool takesValue;
  // Stores the option in options; answers the error for a bad value, empty when it is good.
  std::string (*apply)(CommandLineOptions& options, const std::string& value);
};

template <bool CommandLineOptions::*flag>
std::string SetFlag(CommandLineOptions& options, const std::string& /*value*/) {
  options.*flag = true;
  return std::string();
}

// Zip's threads: a decimal count up to kMaxJobs, 0 for one per processor.
constexpr unsigned kMaxJobs = 256;

std::string SetJobs(CommandLineOptions& options, const std::string& value) {
  unsigned jobs = 0;
  bool good = !value.empty();
  for (char digit : value) {
    good = good && digit >= '0' && digit <= '9' && jobs <= kMaxJobs;
    if (good) jobs = jobs * 10 + static_cast<unsigned>(digit - '0');
  }
  if (!good || jobs > kMaxJobs) {
    return "option '-j' ('--jobs') needs a number of threads from 0 (one per processor) to " +
           std::to_string(kMaxJobs) + ", not '" + value + "'";
  }
  options.jobs = jobs;
  return std::string();
}

std::string SetDirectory(CommandLineOptions& options, const std::string& value) {
  if (value.empty()) return "option '-d' ('--directory') needs a folder";
  options.directory = CString(value);
  return std::string();
}

// One row per option: a new option is one more row and its field in CommandLineOptions.
const OptionRow kOptions[] = {
    {'h', "help", false, SetFlag<&CommandLineOptions::help>},
    {'\0', "version", false, SetFlag<&CommandLineOptions::version>},
    {'q', "quiet", false, SetFlag<&CommandLineOptions::quiet>},
    {'f', "force", false, SetFlag<&CommandLineOptions::force>},
    {'j', "jobs", true, SetJobs},
    {'\0', "desktop", false, SetFlag<&CommandLineOptions::desktop>},
    {'\0', "all", false, SetFlag<&CommandLineOptions::all>},
    {'d', "directory", true, SetDirectory},
};

const OptionRow* FindShort(char name) {
  for (const OptionRow& row : kOptions) {
    if (row.shortName == name) return &row;
  }
  return nullptr;
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// "'--name'", the way a long option is named in a message.
std::string QuotedLong(const std::string& name) {
  std::string quoted = "'--";
  quoted.append(name).push_back('\'');
  return quoted;
}

// The row whose long name is name, or the one row whose long name starts with it. Answers null
// and fills problem when none does, or when several do and none is name itself.
const OptionRow* FindLong(const std::string& name, std::string& problem) {
  const OptionRow* found = nullptr;
  int matches = 0;
  std::string candidates;
  for (const OptionRow& row : kOptions) {
    const std::string_view longName = row.longName;
    if (name == longName) return &row;
    if (name.empty() || !longName.starts_with(name)) continue;
    found = &row;
    ++matches;
    candidates.append(" ").append(QuotedLong(row.longName));
  }
  if (matches == 1) return found;
  problem = matches == 0
                ? "unknown option " + QuotedLong(name)
                : "option " + QuotedLong(name) + " is ambiguous; possibilities:" + candidates;
  return nullptr;
}

// The parser's position in the arguments.
class Parser {
 public:
  Parser(const std::vector<std::string>& args, CommandLineOptions& options)
      : m_args(args), m_options(options) {}

  // Answers the usage error, empty when every argument was taken.
  std::string Run() {
    bool optionsEnded = false;
    for (m_next = 0; m_next < m_args.size() && !Ended();) {
      const std::string& word = m_args[m_next++];
      std::string problem;
      if (optionsEnded || word.size() < 2 || word[0] != '-') {
        AddOperand(word);
      } else if (word == "--") {
        optionsEnded = true;
      } else if (word[1] == '-') {
        problem = TakeLong(word);
      } else {
        problem = TakeShort(word);
      }
      if (!problem.empty()) return problem;
    }
    return std::string();
  }

 private:
  bool Ended() const { return m_options.help || m_options.version; }

  void AddOperand(const std::string& word) {
    if (!m_commandTaken) {
      m_commandTaken = true;
      if (word == "zip" || word == "unzip" || word == "list" || word == "test") {
        m_options.command = word;
        return;
      }
    }
    m_options.operands.emplace_back(word);
  }

  std::string TakeLong(const std::string& word) {
    const size_t equals = word.find('=');
    const std::string name =
        word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::string problem;
    const OptionRow* row = FindLong(name, problem);
    if (row == nullptr) return problem;
    const std::string spelled = std::string("--") + row->longName;
    if (!row->takesValue) {
      if (equals != std::string::npos) return "option " + Quoted(spelled) + " takes no value";
      return row->apply(m_options, std::string());
    }
    if (equals != std::string::npos) return row->apply(m_options, word.substr(equals + 1));
    return TakeNextValue(*row, spelled);
  }

  // A word of short options: "-q", "-qh", "-j4", "-qj 4".
  std::string TakeShort(const std::string& word) {
    for (size_t i = 1; i < word.size(); ++i) {
      const OptionRow* row = FindShort(word[i]);
      if (row == nullptr) return "unknown option " + Quoted(std::string("-") + word[i]);
      if (!row->takesValue) {
        if (std::string problem = row->apply(m_options, std::string()); !problem.empty())
          return problem;
        continue;
      }
      if (i + 1 < word.size()) return row->apply(m_options, word.substr(i + 1));
      return TakeNextValue(*row, std::string("-") + word[i]);
    }
    return std::string();
  }

  std::string TakeNextValue(const OptionRow& row, const std::string& spelled) {
    if (m_next >= m_args.size()) return "option " + Quoted(spelled) + " needs a value";
    return row.apply(m_options, m_args[m_next++]);
  }

  const std::vector<std::string>& m_args;
  CommandLineOptions& m_options;
  size_t m_next = 0;
  bool m_commandTaken = false;
};

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLineOptions& options,
                      UsageError& error) {
  options = CommandLineOptions();
  error.what = Parser(args, options).Run();
  return error.what.empty();
}
