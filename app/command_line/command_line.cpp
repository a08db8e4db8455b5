// The command line: parses the arguments, runs the command and reports its failure.
#include "app/command_line/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/command_line_options.h"
#include "app/command_line/listing_text.h"
#include "app/command_line/progress_line.h"
#include "app/command_line/terminal_question.h"
#include "app/commands/archive_listing.h"
#include "app/commands/archive_test.h"
#include "app/commands/extract_all_command.h"
#include "app/commands/failure_message.h"
#include "app/commands/file_folder.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "archive/parallel_deflate.h"
#include "platform/core/exception.h"
#include "platform/core/file_exception.h"
#include "platform/core/monotonic_clock.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/core/printable_text.h"
#include "platform/core/processor_count.h"
#include "platform/core/temporary_file.h"
#include "platform/core/terminal.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Without -j, zip deflates on one thread per processor. Every thread holds a zlib stream and
// blocks of its own, so the memory grows with the processors; this ceiling keeps a machine with
// very many of them from giving a zip of tens of MiB, while every ordinary machine uses all.
constexpr uint64_t kDefaultDeflateMemory = 32 << 20;

constexpr const char* kUsage =
    "Usage: tolvane                            open the Tolvane dialog\n"
    "       tolvane zip [-f] [-q] [-j N] [--] FILE...\n"
    "           put each FILE into an archive of its own beside it: dir/report.txt\n"
    "           gives dir/report.zip\n"
    "       tolvane unzip [-f] [-q] [--] ARCHIVE...\n"
    "           extract the first entry of each ARCHIVE into the archive's folder\n"
    "       tolvane unzip --all [-d DIR] [-f] [-q] [--] ARCHIVE...\n"
    "           extract every entry of each ARCHIVE: into DIR, else into a new\n"
    "           folder beside it named after it when it holds several top-level\n"
    "           names (pack.zip: pack/, pack (2)/ ...), else beside it; unsafe\n"
    "           entries are skipped\n"
    "       tolvane list [--] ARCHIVE...\n"
    "           list the entries of each ARCHIVE: size, compressed size, date, time\n"
    "           and name\n"
    "       tolvane test [-q] [--] ARCHIVE...\n"
    "           read every entry of each ARCHIVE through its CRC-32 check; nothing\n"
    "           is written\n"
    "       tolvane --desktop zip|unzip [--] FILE...\n"
    "       tolvane --desktop unzip --all [--] ARCHIVE...\n"
    "       tolvane ARCHIVE...\n"
    "           as a file manager runs them: outcomes and questions in message\n"
    "           boxes; this unzips\n"
    "       tolvane -h | --help                show this help\n"
    "       tolvane --version                  show the version\n"
    "Options of zip and unzip:\n"
    "  -f, --force   replace an existing archive (zip) or file (unzip); without -f\n"
    "                the command asks on a terminal, and elsewhere keeps the file\n"
    "                and fails for it\n"
    "  -q, --quiet   print nothing but failures and questions, and no progress line\n"
    "  --            end the options: later words are names, even when they begin\n"
    "                with '-'\n"
    "Options of unzip:\n"
    "  --all         extract every entry, not only the first\n"
    "  -d, --directory DIR\n"
    "                with --all, extract into DIR; a missing DIR is made when its\n"
    "                parent exists\n"
    "Options of zip:\n"
    "  -j, --jobs N  deflate files of 32 KiB and more on up to N threads, 0 for one\n"
    "                per processor (default: one per processor, as many as fit in\n"
    "                32 MiB); -j 1 writes the data of a single deflate stream, as\n"
    "                the dialog does\n"
    "Options of the desktop's forms:\n"
    "  --desktop     show outcomes, failures and questions in message boxes\n"
    "Every file is tried: a failing one is reported, the others are done, and the\n"
    "exit status is 1. Long options may be shortened to any start that is theirs\n"
    "alone (--qu).\n";

constexpr uint64_t kDefaultProgressDelayMs = 1000;

// The commands find the file they read by the full path of the folder they hold open, and a
// failure to read it names that path; the message names the file as the user did.
void NameAsGiven(CException* error, const CString& operand) {
  CString fullPath;
  if (TryFullPath(operand, fullPath)) NameFailedFileAs(error, fullPath, operand);
}

// Runs command on operand and turns its failure into the message on err and the failure status.
// The progress line, when there is one, is gone before anything else is printed.
template <typename Command>
int Run(std::FILE* err, std::optional<CProgressLine>& progress, const CString& operand,
        Command command) {
  std::string message;
  try {
    command();
    if (progress) progress->Erase();
    return kExitSuccess;
  } catch (CException* error) {
    NameAsGiven(error, operand);
    message = FailureMessage(error);
    error->Delete();
  } catch (const std::bad_alloc&) {
    message = "out of memory.";
  }
  if (progress) progress->Erase();
  std::fprintf(err, "tolvane: %s\n", PrintableText(message).c_str());
  return kExitFailure;
}

// How long a file works before the progress line shows: TOLVANE_PROGRESS_DELAY seconds when it
// holds a number of them (0 shows it at once), else a second.
uint64_t ProgressDelayMs() {
  const char* setting = std::getenv("TOLVANE_PROGRESS_DELAY");
  if (setting == nullptr || *setting == '\0') return kDefaultProgressDelayMs;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  if (*end != '\0' || !(seconds >= 0 && seconds < 1e6)) return kDefaultProgressDelayMs;
  return static_cast<uint64_t>(seconds * 1000.0);
}

// "1 file", "2 files".
std::string Counted(uint64_t count, const char* one, const char* many = nullptr) {
  return std::to_string(count) + " " +
         (count == 1        ? one
          : many != nullptr ? many
                            : std::string(one) + "s");
}

// Extracts every entry of archive: each skipped entry's message on err, then, unless quiet, a
// line on out saying how many entries went where. Answers the failure status when an entry
// was skipped or the walk ended early.
int UnzipAllOfNamedArchive(const CString& archive, const CommandLineOptions& options,
                           std::FILE* out, std::FILE* err, std::optional<CProgressLine>& progress,
                           CReplaceQuestion* question) {
  const UnzipAllOutcome outcome =
      UnzipAllEntries(archive, options.directory, progress ? &*progress : nullptr, question);
  if (progress) progress->Erase();
  for (const SkippedEntry& skipped : outcome.skipped) {
    std::fprintf(err, "tolvane: %s\n", skipped.message.c_str());
  }
  if (!outcome.failure.empty()) std::fprintf(err, "tolvane: %s\n", outcome.failure.c_str());
  if (!options.quiet) {
    std::string line = PrintableText(archive.str()) + ": " + Counted(outcome.files, "file");
    if (outcome.folders > 0) line += " and " + Counted(outcome.folders, "folder");
    line += " extracted into " +
            (outcome.target.IsEmpty() ? std::string("./") : PrintableText(outcome.target.str()));
    if (!outcome.skipped.empty()) {
      line += "; " + std::to_string(outcome.skipped.size()) + " of " +
              Counted(outcome.entries, "entry", "entries") + " skipped";
    }
    line += outcome.failure.empty() ? "." : "; the rest was not read.";
    std::fprintf(out, "%s\n", line.c_str());
  }
  return outcome.skipped.empty() && outcome.failure.empty() ? kExitSuccess : kExitFailure;
}

// Lists archive on out, under a line that names it when several archives are listed.
void ListNamedArchive(const CString& archive, bool named, std::FILE* out) {
  const std::string listing = ListingText(ListArchive(archive));
  if (named) std::fprintf(out, "Archive:  %s\n", PrintableText(archive.str()).c_str());
  std::fputs(listing.c_str(), out);
}

// Tests archive: one line on out when every entry passed, unless quiet; else the first failed
// entry's message and the count on err, and the failure status.
int TestNamedArchive(const CString& archive, bool quiet, std::FILE* out, std::FILE* err,
                     CProgressObserver* progress) {
  const ArchiveTestOutcome outcome = TestArchive(archive, progress);
  const std::string name = PrintableText(archive.str());
  if (outcome.failedEntries == 0) {
    if (!quiet) {
      std::fprintf(out, "%s: %" PRIu64 " %s tested, no errors.\n", name.c_str(), outcome.entries,
                   outcome.entries == 1 ? "entry" : "entries");
    }
    return kExitSuccess;
  }
  std::fprintf(err, "tolvane: %s (%" PRIu64 " of %" PRIu64 " entries failed)\n",
               outcome.firstFailure.c_str(), outcome.failedEntries, outcome.entries);
  return kExitFailure;
}

// The words of a usage error come from the arguments, which may hold anything.
int ReportUsageError(std::FILE* err, const std::string& what) {
  std::fprintf(err, "tolvane: %s\nTry 'tolvane --help' for more information.\n",
               PrintableText(what).c_str());
  return kExitUsage;
}

// The status once out holds everything: a failure to write it (a full disk, a closed pipe) is
// the command's failure too, so that nothing reports success for output that was lost.
int FinishOutput(std::FILE* out, std::FILE* err, int status) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return status;
  const int fault = errno;
  std::string cause = std::strerror(fault != 0 ? fault : EIO);
  if (!cause.empty())
    cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  std::fprintf(err, "tolvane: standard output: %s.\n", cause.c_str());
  return kExitFailure;
}

// TRUE when something stands at path; a failing query counts as nothing.
bool Exists(const CString& path) {
  try {
    return GetPathKind(path) != PathKind::missing;
  } catch (CException* error) {
    error->Delete();
    return false;
  }
}

// TRUE when names without a command are the desktop's form, archives a file manager opens:
// one of them exists or is named as an archive, so that an archive gone meanwhile is still
// reported in a box, while a mistyped command stays a usage error.
bool IsDesktopForm(const std::vector<CString>& names) {
  return std::any_of(names.begin(), names.end(), [](const CString& name) {
    const std::string& text = name.str();
    constexpr std::string_view kSuffix = ".zip";
    const bool archiveName =
        text.size() > kSuffix.size() &&
        std::equal(kSuffix.begin(), kSuffix.end(), text.end() - kSuffix.size(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        });
    return archiveName || Exists(name);
  });
}

unsigned ZipThreads(const CommandLineOptions& options) {
  if (!options.jobs) {
    return std::min(ProcessorCount(), CParallelDeflate::ThreadsWithin(kDefaultDeflateMemory));
  }
  return *options.jobs != 0 ? *options.jobs : ProcessorCount();
}

// Runs the command on each operand in turn; a failure is reported and the next one is tried.
int RunEach(const CommandLineOptions& options, std::FILE* out, std::FILE* err) {
  // Progress goes to standard error, and only where someone watches it.
  const bool watched = IsTerminal(err);
  std::optional<CProgressLine> progress;
  if (!options.quiet && watched) {
    progress.emplace(err, TerminalColumns(err), ProgressDelayMs(), MonotonicMilliseconds);
  }
  CProgressObserver* observer = progress ? &*progress : nullptr;
  CTerminalQuestion question(watched, progress ? &*progress : nullptr);
  CReplaceQuestion* asked = options.force ? nullptr : &question;
  const std::string& command = options.command;
  const bool zip = command == "zip";
  CZipCall call(observer, zip ? ZipThreads(options) : 1, asked);
  // Every file the run makes takes the umask the run started with, read once.
  const CNewFileModeSnapshot newFileMode;
  int status = kExitSuccess;
  const size_t count = options.operands.size();
  for (size_t k = 0; k < count; ++k) {
    const CString& operand = options.operands[k];
    if (progress) progress->SetPlace(k + 1, count);
    int tested = kExitSuccess;
    const int outcome = Run(err, progress, operand, [&] {
      // An empty name names no file; the commands would take it for the folder it stands in.
      if (operand.IsEmpty()) throw new CFileException(CFileException::fileNotFound, 0, operand);
      if (zip) {
        call.Zip(operand);
      } else if (command == "list") {
        ListNamedArchive(operand, count > 1, out);
      } else if (command == "test") {
        tested = TestNamedArchive(operand, options.quiet, out, err, observer);
      } else if (options.all) {
        tested = UnzipAllOfNamedArchive(operand, options, out, err, progress, asked);
      } else {
        UnzipFirstEntry(operand, observer, asked);
      }
    });
    if (tested != kExitSuccess) status = tested;
    if (outcome != kExitSuccess) status = outcome;
  }
  if (zip && status == kExitSuccess && !options.quiet) std::fprintf(out, "%s\n", kZipFinishedText);
  return status;
}

int RunCommand(const CommandLineOptions& options, std::FILE* out, std::FILE* err,
               DesktopRunner runDesktop) {
  if (options.command.empty()) {
    if (options.operands.empty()) return ReportUsageError(err, "no command given");
    if (!IsDesktopForm(options.operands)) {
      return ReportUsageError(err, "unknown command '" + options.operands[0].str() + "'");
    }
  } else if (options.operands.empty()) {
    return ReportUsageError(err, options.command == "zip"
                                     ? std::string("zip needs at least one file")
                                     : options.command + " needs at least one archive");
  }
  if (options.all && options.command != "unzip") {
    return ReportUsageError(err, "option '--all' goes with unzip");
  }
  if (!options.directory.IsEmpty() && !options.all) {
    return ReportUsageError(err, "option '-d' ('--directory') goes with 'unzip --all'");
  }
  if (!options.directory.IsEmpty() && options.desktop) {
    return ReportUsageError(err,
                            "option '-d' ('--directory') does not go with the desktop's forms");
  }
  const bool readsOnly = options.command == "list" || options.command == "test";
  if (readsOnly && options.desktop) {
    return ReportUsageError(err, "the desktop's forms are zip and unzip, not " + options.command);
  }
  if (!options.desktop && !options.command.empty()) return RunEach(options, out, err);
  // The desktop's forms ask in a box whether a file may be replaced.
  if (options.force)
    return ReportUsageError(err, "option '--force' does not go with the desktop's forms");
  if (runDesktop == nullptr) {
    std::fputs(
        "tolvane: cannot show message boxes in this build; the commands run without "
        "them: see 'tolvane --help'.\n",
        err);
    return kExitFailure;
  }
  const DesktopCommand command = options.command == "zip" ? DesktopCommand::zip
                                 : options.all            ? DesktopCommand::unzipAll
                                                          : DesktopCommand::unzip;
  return runDesktop(command, options.operands);
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err,
                   DesktopRunner runDesktop) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLineOptions options;
  UsageError error;
  if (!ParseCommandLine(args, options, error)) return ReportUsageError(err, error.what);
  if (options.help) {
    std::fputs(kUsage, out);
    return FinishOutput(out, err, kExitSuccess);
  }
  if (options.version) {
    std::fputs("Tolvane " TOLVANE_VERSION "\n", out);
    return FinishOutput(out, err, kExitSuccess);
  }
  return FinishOutput(out, err, RunCommand(options, out, err, runDesktop));
}
