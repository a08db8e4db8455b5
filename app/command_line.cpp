// The command line: parses the arguments, runs the command and reports its failure.
#include "app/command_line.h"

#include <new>
#include <string>
#include <vector>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "app/failure_message.h"
#include "platform/core/exception.h"

namespace {

// Matches the argument words against fixed shapes, tested in turn by word count and first word;
// whatever fits none gets the usage text on err and status 2. The zip and unzip branches hand
// their work to Run as a lambda, and a CException or bad_alloc it throws becomes one line on err
// and status 1.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: tolvane                 open the Tolvane dialog\n"
    "       tolvane zip FILE...     put each FILE into an archive of its own beside it:\n"
    "                               dir/report.txt gives dir/report.zip\n"
    "       tolvane unzip ARCHIVE   extract the first entry of ARCHIVE into its folder\n"
    "       tolvane --help, -h      show this help\n"
    "       tolvane --version       show the version\n";

// Runs command and turns its failure into the message on err and the failure status.
template <typename Command>
int Run(std::FILE* err, Command command) {
  std::string message;
  try {
    command();
    return kExitSuccess;
  } catch (CException* error) {
    message = FailureMessage(error);
    // The exception arrives by pointer and has to be released here, once its text has been taken
    // into message.
    error->Delete();
  } catch (const std::bad_alloc&) {
    message = "Out of memory.";
  }
  std::fprintf(err, "tolvane: %s\n", message.c_str());
  return kExitFailure;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // With argc 0 there is no program name to skip, and the range is empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, out);
    return kExitSuccess;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs("Tolvane " TOLVANE_VERSION "\n", out);
    return kExitSuccess;
  }
  // A bare "zip" fails the count and falls through to the usage text, as does "unzip" with two
  // archives.
  if (args.size() >= 2 && args[0] == "zip") {
    const std::vector<CString> paths(args.begin() + 1, args.end());
    return Run(err, [&] {
      ZipFiles(paths);
      // Not reached when ZipFiles throws.
      std::fputs("Add to zip finished.\n", out);
    });
  }
  if (args.size() == 2 && args[0] == "unzip") {
    return Run(err, [&] { UnzipFirstEntry(args[1]); });
  }
  std::fputs(kUsage, err);
  return kExitUsage;
}
