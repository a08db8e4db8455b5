// The tolvane program on the command line: exit statuses, what it prints, and the commands
// run on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/command_fixtures.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

// Starts the built program as a child process and compares its exit status, standard output and
// standard error with exact expectations, then looks at the files it made. Most calls go through
// this helper, which puts the binary before the arguments and fixes the child's time zone; tests
// that need another environment or a shell call RunProcess themselves. Two tables drive the
// parameterized tests, one of calls in a prepared folder and one of archives that unzip must
// refuse. Tests that touch files work in scratch folders of their own, so none depends on
// another's leftovers. Names given relative to the working directory come back in the messages as
// typed, which is why the expected texts can be written out in full.
ProcessResult Tolvane(const std::vector<std::string>& arguments,
                      const std::string& workingDirectory = "") {
  std::vector<std::string> argv = {TOLVANE_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The zone is the one the round trip test sets in its own process with ScopedTimeZone. A child
  // in another zone could read the same stored wall clock time as a different moment.
  return RunProcess(argv, workingDirectory, {"TZ=Europe/Berlin"});
}

TEST(CommandLineTest, HelpPrintsUsageOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const ProcessResult result = Tolvane({option});
    EXPECT_EQ(result.exitStatus, 0) << option;
    EXPECT_NE(result.out.find("tolvane zip [-f] [-q] [-j N] [--] FILE..."), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("tolvane unzip [-f] [-q] [--] ARCHIVE..."), std::string::npos)
        << result.out;
    // Every option, each spelling at the start of its line of explanation.
    for (const char* spelled : {"  -f, --force ", "  -q, --quiet ", "  -j, --jobs N ", "  -- "}) {
      // The line end searched for in front ties the match to the start of a line, so an option
      // mentioned in the middle of a sentence does not count as explained.
      EXPECT_NE(result.out.find(std::string("\n") + spelled), std::string::npos) << spelled;
    }
    // Every line fits a terminal of 80 columns with its last column free, so none wraps.
    for (size_t start = 0, end = 0; start < result.out.size(); start = end + 1) {
      end = result.out.find('\n', start);
      // This has to be an ASSERT, which leaves the test. With end at npos, end + 1 wraps to 0 and
      // the loop would begin again at the first line without end.
      ASSERT_NE(end, std::string::npos) << "the usage ends without a line end";
      // The difference leaves the line end out, so 79 counts visible characters only.
      EXPECT_LE(end - start, 79u) << result.out.substr(start, end - start);
    }
    EXPECT_EQ(result.err, "");
  }
}

// The commands start without Qt: the dialog and its libraries are a module loaded only when
// the dialog opens. The dynamic loader lists every library the program starts with.
TEST(CommandLineTest, StartsWithoutLoadingQt) {
  // With this variable set the dynamic loader prints the libraries it resolved and ends; the
  // program's own code never runs, so --version has no effect on the output here.
  const ProcessResult loaded =
      RunProcess({TOLVANE_BINARY, "--version"}, "", {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_EQ(loaded.exitStatus, 0) << loaded.err;
  // Shows that the listing really was printed. Without it an empty output would satisfy the check
  // for Qt below.
  EXPECT_NE(loaded.out.find("libz.so"), std::string::npos) << loaded.out;
  // The name is cut short on purpose: it matches each Qt 6 library, also one pulled in by another
  // library.
  EXPECT_EQ(loaded.out.find("libQt6"), std::string::npos) << loaded.out;
}

TEST(CommandLineTest, VersionPrintsTheProductVersion) {
  // The shortened forms work because each is the start of --version and of no other long option.
  // The table's --verbose shares four letters after the dashes but is no start of it, and is
  // refused.
  for (const char* spelled : {"--version", "--vers", "--v"}) {
    const ProcessResult result = Tolvane({spelled});
    EXPECT_EQ(result.exitStatus, 0) << spelled;
    EXPECT_EQ(result.out, "Tolvane 1.0.0.1\n") << spelled;
  }
  const ProcessResult help = Tolvane({"--hel"});
  EXPECT_EQ(help.exitStatus, 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means that the output
  // begins with this text; otherwise it is npos.
  EXPECT_EQ(help.out.rfind("Usage: tolvane", 0), 0u) << help.out;
}

// One call of the table: its arguments, run in a folder that holds a.txt, -b.txt, the folder
// sub, and the archives p.zip, q.zip and -r.zip (of p.txt, q.txt and r.txt).
struct CallCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* what;
  std::vector<std::string> arguments;
  // 0 when everything asked for was done, 1 when at least one file failed though the others were
  // still tried, 2 for a usage error. In the rows with 2 nothing is printed on standard output and
  // no file is added.
  int exitStatus;
  std::string out;
  std::string err;
  // Only names directly in the folder, in any order. A file that is replaced, or one extracted
  // into sub, adds nothing here: the row UnzipAllIntoAFolderThere has an empty list although p.txt
  // is made in sub.
  std::vector<std::string> added;  // the names the call adds to the folder
};

const char* const kTryHelp = "Try 'tolvane --help' for more information.\n";

// Gives the whole of standard error, not a part: UsageError("no command given") is "tolvane: no
// command given", a line end, and the line that points to --help.
std::string UsageError(const std::string& what) { return "tolvane: " + what + "\n" + kTryHelp; }

class CommandLineCallTest : public testing::TestWithParam<CallCase> {};

TEST_P(CommandLineCallTest, PrintsExactlyThisAndExitsSo) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "a");
  WriteFileBytes(folder / "-b.txt", "b");
  mkdir((folder / "sub").c_str(), 0755);
  WriteFileBytes(folder / "p.zip", ArchiveOf("p.txt", "p"));
  WriteFileBytes(folder / "q.zip", ArchiveOf("q.txt", "q"));
  WriteFileBytes(folder / "-r.zip", ArchiveOf("r.txt", "r"));
  // Taken before the call, so a row states only what is new, and a name that disappears during the
  // call fails the comparison as well.
  const std::vector<std::string> before = folder.List();
  // Running inside the folder lets the rows use bare names, and the expected messages need no
  // scratch path.
  const ProcessResult result = Tolvane(GetParam().arguments, folder.path());
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), GetParam().added.begin(), GetParam().added.end());
  // The additions were appended at the end, while List is compared as a sorted list: a.zip has to
  // move between a.txt and p.zip. A row that lists a name already there would give it twice and
  // fail.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.List(), expected);
}

// Some rows rest on how one argument affects the next. UnzipKeepsAnExistingFile names p.zip twice,
// so the second extraction meets the p.txt of the first. ForceReplaces zips p.zip, whose archive
// would bear its own name, so it replaces its source and adds nothing. In "-qx" the q is accepted
// and only "-x" is reported, and "-b.txt" without "--" is read as letters and stops at "-b". The
// job counts try both sides of the upper limit, 256 accepted and 257 refused.
INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineCallTest,
    testing::Values(
        CallCase{"Zip", {"zip", "a.txt"}, 0, "Add to zip finished.\n", "", {"a.zip"}},
        CallCase{"ZipQuiet", {"zip", "-q", "a.txt"}, 0, "", "", {"a.zip"}},
        CallCase{"ZipQuietLong", {"--quiet", "zip", "a.txt"}, 0, "", "", {"a.zip"}},
        CallCase{"ZipQuietAfterTheFile", {"zip", "a.txt", "-q"}, 0, "", "", {"a.zip"}},
        CallCase{"ZipDashNameAfterDoubleDash",
                 {"zip", "--", "-b.txt"},
                 0,
                 "Add to zip finished.\n",
                 "",
                 {"-b.zip"}},
        CallCase{"ZipDashDashNameIsAName",
                 {"zip", "--", "--", "a.txt"},
                 1,
                 "",
                 "tolvane: --: no such file.\n",
                 {"a.zip"}},
        CallCase{"ZipFolder",
                 {"zip", "a.txt", "sub"},
                 1,
                 "",
                 "tolvane: sub: is a folder, not a file.\n",
                 {"a.zip"}},
        CallCase{"ZipGoesOnAfterAMissingFile",
                 {"zip", "missing.txt", "a.txt"},
                 1,
                 "",
                 "tolvane: missing.txt: no such file.\n",
                 {"a.zip"}},
        CallCase{"ZipTriesEveryFile",
                 {"zip", "a.txt", "missing.txt", "--", "-b.txt", "sub"},
                 1,
                 "",
                 "tolvane: missing.txt: no such file.\ntolvane: sub: is a folder, not a file.\n",
                 {"a.zip", "-b.zip"}},
        // Nothing is replaced unasked, and with no terminal no one can be asked.
        CallCase{"ZipKeepsAnExistingArchive",
                 {"zip", "p.zip", "a.txt"},
                 1,
                 "",
                 "tolvane: p.zip: already exists; not replaced.\n",
                 {"a.zip"}},
        CallCase{"UnzipKeepsAnExistingFile",
                 {"unzip", "-q", "p.zip", "p.zip"},
                 1,
                 "",
                 "tolvane: p.txt: already exists; not replaced.\n",
                 {"p.txt"}},
        CallCase{"ForceReplaces", {"zip", "-f", "p.zip"}, 0, "Add to zip finished.\n", "", {}},
        CallCase{"ForceLong", {"--force", "unzip", "p.zip"}, 0, "", "", {"p.txt"}},
        CallCase{"UnzipSeveral", {"unzip", "p.zip", "q.zip"}, 0, "", "", {"p.txt", "q.txt"}},
        CallCase{"UnzipGoesOnAfterAFailure",
                 {"unzip", "p.zip", "a.txt", "gone.zip", "q.zip"},
                 1,
                 "",
                 "tolvane: a.txt: the archive is damaged or not a ZIP archive.\n"
                 "tolvane: gone.zip: no such file.\n",
                 {"p.txt", "q.txt"}},
        CallCase{"UnzipDashNameAfterDoubleDash", {"unzip", "--", "-r.zip"}, 0, "", "", {"r.txt"}},
        // An empty name names no file, not the current folder.
        CallCase{"ZipEmptyName",
                 {"zip", "", "a.txt"},
                 1,
                 "",
                 "tolvane: an unnamed file: no such file.\n",
                 {"a.zip"}},
        CallCase{"UnzipEmptyName",
                 {"unzip", "", "p.zip"},
                 1,
                 "",
                 "tolvane: an unnamed file: no such file.\n",
                 {"p.txt"}},
        CallCase{"UnzipAllEmptyName",
                 {"unzip", "--all", "-q", ""},
                 1,
                 "",
                 "tolvane: an unnamed file: no such file.\n",
                 {}},
        CallCase{
            "ListEmptyName", {"list", ""}, 1, "", "tolvane: an unnamed file: no such file.\n", {}},
        CallCase{"TestEmptyName",
                 {"test", "-q", ""},
                 1,
                 "",
                 "tolvane: an unnamed file: no such file.\n",
                 {}},
        CallCase{"UnzipAll",
                 {"unzip", "--all", "p.zip"},
                 0,
                 "p.zip: 1 file extracted into ./.\n",
                 "",
                 {"p.txt"}},
        CallCase{"UnzipAllIntoADirectoryItMakes",
                 {"unzip", "--all", "-d", "out", "p.zip", "q.zip"},
                 0,
                 "p.zip: 1 file extracted into out/.\nq.zip: 1 file extracted into out/.\n",
                 "",
                 {"out"}},
        CallCase{"UnzipAllIntoAFolderThere",
                 {"unzip", "--all", "--directory=sub", "-q", "p.zip"},
                 0,
                 "",
                 "",
                 {}},
        CallCase{"UnzipAllKeepsAnExistingFile",
                 {"unzip", "--all", "p.zip", "p.zip"},
                 1,
                 "p.zip: 1 file extracted into ./.\n"
                 "p.zip: 0 files extracted into ./; 1 of 1 entry skipped.\n",
                 "tolvane: p.txt: already exists; not replaced.\n",
                 {"p.txt"}},
        CallCase{"UnzipAllGoesOnAfterAFailure",
                 {"unzip", "--all", "-q", "gone.zip", "q.zip"},
                 1,
                 "",
                 "tolvane: gone.zip: no such file.\n",
                 {"q.txt"}},
        CallCase{"DirectoryWithoutAll",
                 {"unzip", "-d", "out", "p.zip"},
                 2,
                 "",
                 UsageError("option '-d' ('--directory') goes with 'unzip --all'"),
                 {}},
        CallCase{"AllWithZip",
                 {"zip", "--all", "a.txt"},
                 2,
                 "",
                 UsageError("option '--all' goes with unzip"),
                 {}},
        CallCase{"DirectoryWithoutAFolder",
                 {"unzip", "--all", "p.zip", "-d"},
                 2,
                 "",
                 UsageError("option '-d' needs a value"),
                 {}},
        CallCase{"ZipWithoutFiles", {"zip"}, 2, "", UsageError("zip needs at least one file"), {}},
        CallCase{"UnzipWithoutArchives",
                 {"unzip", "-q"},
                 2,
                 "",
                 UsageError("unzip needs at least one archive"),
                 {}},
        CallCase{"NoCommand", {"-q"}, 2, "", UsageError("no command given"), {}},
        CallCase{"UnknownCommand",
                 {"frobnicate"},
                 2,
                 "",
                 UsageError("unknown command 'frobnicate'"),
                 {}},
        CallCase{"UnknownLongOption",
                 {"--verbose", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("unknown option '--verbose'"),
                 {}},
        CallCase{"UnknownShortOption",
                 {"zip", "-qx", "a.txt"},
                 2,
                 "",
                 UsageError("unknown option '-x'"),
                 {}},
        CallCase{"DashNameWithoutDoubleDash",
                 {"zip", "-b.txt"},
                 2,
                 "",
                 UsageError("unknown option '-b'"),
                 {}},
        CallCase{
            "ZipJobs", {"zip", "-j", "2", "a.txt"}, 0, "Add to zip finished.\n", "", {"a.zip"}},
        CallCase{"ZipJobsJoined", {"-qj4", "zip", "a.txt"}, 0, "", "", {"a.zip"}},
        CallCase{"ZipJobsLong",
                 {"zip", "--jobs=256", "a.txt"},
                 0,
                 "Add to zip finished.\n",
                 "",
                 {"a.zip"}},
        CallCase{"JobsZeroIsOnePerProcessor", {"zip", "-qj", "0", "a.txt"}, 0, "", "", {"a.zip"}},
        CallCase{"JobsTooMany",
                 {"zip", "--jobs", "257", "a.txt"},
                 2,
                 "",
                 UsageError("option '-j' ('--jobs') needs a number of threads from 0 (one per "
                            "processor) to 256, not '257'"),
                 {}},
        CallCase{"JobsNotANumber",
                 {"zip", "--jobs=4x", "a.txt"},
                 2,
                 "",
                 UsageError("option '-j' ('--jobs') needs a number of threads from 0 (one per "
                            "processor) to 256, not '4x'"),
                 {}},
        CallCase{"JobsWithoutValue",
                 {"zip", "a.txt", "-j"},
                 2,
                 "",
                 UsageError("option '-j' needs a value"),
                 {}},
        CallCase{"JobsEmpty",
                 {"zip", "--jobs=", "a.txt"},
                 2,
                 "",
                 UsageError("option '-j' ('--jobs') needs a number of threads from 0 (one per "
                            "processor) to 256, not ''"),
                 {}},
        // Long options as getopt_long reads them: any start that is one option's alone.
        CallCase{
            "AbbreviatedOptions", {"--qui", "zip", "--j=2", "--fo", "a.txt"}, 0, "", "", {"a.zip"}},
        CallCase{"AbbreviationKeepsItsValueRules",
                 {"--q=1", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("option '--quiet' takes no value"),
                 {}},
        CallCase{"EmptyLongName",
                 {"--=x", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("unknown option '--'"),
                 {}},
        CallCase{"LongerThanTheOption",
                 {"--quieter", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("unknown option '--quieter'"),
                 {}},
        CallCase{"ForceDoesNotGoWithTheDesktop",
                 {"--desktop", "-f", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("option '--force' does not go with the desktop's forms"),
                 {}},
        // The desktop's every-entry form takes the archive's rule for where the entries go.
        CallCase{"DirectoryDoesNotGoWithTheDesktop",
                 {"--desktop", "unzip", "--all", "-d", "out", "p.zip"},
                 2,
                 "",
                 UsageError("option '-d' ('--directory') does not go with the desktop's forms"),
                 {}},
        // Usage errors show the arguments escaped: a name cannot retitle or clear the terminal.
        CallCase{"UsageErrorEscapesControls",
                 {"--\x1b]0;pwned\x07\x1b[2J"},
                 2,
                 "",
                 UsageError("unknown option '--\\x1b]0;pwned\\x07\\x1b[2J'"),
                 {}},
        CallCase{"ValueForAFlag",
                 {"--quiet=yes", "zip", "a.txt"},
                 2,
                 "",
                 UsageError("option '--quiet' takes no value"),
                 {}}),
    [](const testing::TestParamInfo<CallCase>& param) { return std::string(param.param.what); });

// Names without a command are the desktop's form (Exec=tolvane %F) as soon as one of them is
// an archive's name or exists: each goes to the message boxes, a missing one too, where no
// display turns them away. A word that is neither stays an unknown command (the table above).
TEST(CommandLineTest, NamesWithoutACommandGoToTheDesktopsBoxes) {
  ScratchFolder folder;
  WriteFileBytes(folder / "f1.zip", ArchiveOf("f1.txt", "one"));
  WriteFileBytes(folder / "notes", "n");
  // Three ways to qualify: an archive's name that is missing beside one that exists, an archive's
  // name in capitals, and an existing file whose name is no archive's.
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"gone.zip", "f1.zip"}, {"GONE.ZIP"}, {"notes"}}) {
    std::vector<std::string> argv = {TOLVANE_BINARY};
    argv.insert(argv.end(), names.begin(), names.end());
    // Called directly because Tolvane passes only the time zone. The emptied variables take away
    // the X and Wayland displays and any chosen Qt platform, so no box can open and wait for a
    // click.
    const ProcessResult result =
        RunProcess(argv, folder.path(), {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.exitStatus, 1) << names[0];
    // Together with status 1, where an unknown command gives 2, this shows that the names were
    // taken as files.
    EXPECT_EQ(result.err.find("unknown command"), std::string::npos) << result.err;
    // Matters for the first row, the only one that names f1.zip: without a display the archive
    // must not be extracted silently.
    EXPECT_FALSE(PathExists(folder / "f1.txt"));
  }
}

// --help prints the usage, whatever follows it: the test above cannot hold its text.
TEST(CommandLineTest, HelpAfterACommandPrintsTheUsage) {
  // The command and its file are complete before the option comes, so status 0 and the usage show
  // that --help wins over a command already read.
  const ProcessResult result = Tolvane({"zip", "a.txt", "--help"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.rfind("Usage: tolvane", 0), 0u) << result.out;
}

// Output that cannot be written is a failure, not a success whose text was lost.
TEST(CommandLineTest, UnwritableStandardOutputIsAFailure) {
  for (const char* call : {"--version", "--help"}) {
    // The shell is needed for the redirection. Arguments after the script become $0 and $1, here
    // the binary and its option, and exec puts the program in the shell's place, so the status is
    // its own. /dev/full can be opened, but each write to it fails for lack of space.
    const ProcessResult result =
        RunProcess({"sh", "-c", "exec \"$0\" \"$1\" >/dev/full", TOLVANE_BINARY, call});
    EXPECT_EQ(result.exitStatus, 1) << call;
    EXPECT_EQ(result.err, "tolvane: standard output: no space left on device.\n") << call;
  }
}

TEST(CommandLineTest, ZipThenUnzipGivesTheFileBackWithTimeAndAttributes) {
  ScratchFolder folder;
  // The source lies one folder below the working directory, which shows that the archive is made
  // beside the source and not where the command runs.
  mkdir((folder / "dir").c_str(), 0755);
  const std::string data = TextLikeBytes(20000);
  WriteFileBytes(folder / "dir/report.txt", data);
  {
    // LocalTime turns the wall clock time into a moment by the zone in force, so it must be the
    // child's. On 1 August Berlin is two hours ahead of UTC: 09:30:14 there is 07:30:14 UTC. The
    // even second also fits the two-second steps of a ZIP entry's DOS time.
    ScopedTimeZone zone("Europe/Berlin");
    SetModificationTime(folder / "dir/report.txt", LocalTime(2019, 8, 1, 9, 30, 14));
  }
  // Comes after the content is written, since a read-only file could no longer be opened for
  // writing. It is also the attribute the archive has to carry.
  MakeReadOnly(folder / "dir/report.txt");
  const ProcessResult zipped = Tolvane({"zip", "dir/report.txt"}, folder.path());
  EXPECT_EQ(zipped.exitStatus, 0) << zipped.err;
  EXPECT_EQ(zipped.out, "Add to zip finished.\n");
  EXPECT_EQ(zipped.err, "");
  const ArchiveRecords records = ReadArchiveRecords(ReadFileBytes(folder / "dir/report.zip"));
  ASSERT_EQ(records.central.size(), 1u);
  // The entry has the bare file name; the folder typed on the command line is not stored.
  EXPECT_EQ(records.central[0].name, "report.txt");
  // The mask keeps bits 1 and 2 of the general purpose flag, which tell how hard deflate tried: 0
  // is normal, 2 maximum, 4 fast and 6 super fast.
  EXPECT_EQ(records.central[0].flag & 6, 2u);  // level 9

  // In a second folder report.txt can come only from the archive. Beside the original, unzip would
  // find the name taken and refuse.
  ScratchFolder clean;
  std::rename((folder / "dir/report.zip").c_str(), (clean / "report.zip").c_str());
  const ProcessResult unzipped = Tolvane({"unzip", "report.zip"}, clean.path());
  EXPECT_EQ(unzipped.exitStatus, 0) << unzipped.err;
  EXPECT_EQ(unzipped.out, "");
  EXPECT_EQ(ReadFileBytes(clean / "report.txt"), data);
  // The earlier zone ended with its block, so it is set again before LocalTime computes the
  // expected moment.
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(ModificationTime(clean / "report.txt"), LocalTime(2019, 8, 1, 9, 30, 14));
  // 0222 is the write bit of owner, group and others: 0444 leaves 0 and passes, while 0644 would
  // leave 0200.
  EXPECT_EQ(PermissionBits(clean / "report.txt") & 0222, 0u);
}

TEST(CommandLineTest, ZipOfSeveralFilesPrintsTheMessageOnce) {
  ScratchFolder folder;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(folder / name, name);
  const ProcessResult result = Tolvane({"zip", "a.txt", "b.txt", "c.txt"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  // The message belongs to the command as a whole; three archives still give one line.
  EXPECT_EQ(result.out, "Add to zip finished.\n");
  EXPECT_EQ(folder.List(),
            (std::vector<std::string>{"a.txt", "a.zip", "b.txt", "b.zip", "c.txt", "c.zip"}));
}

TEST(CommandLineTest, ZipOverAReadOnlyArchiveIsDenied) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "a");
  // Not a real archive, only a mark: if these four bytes are still there at the end, the file was
  // not touched.
  WriteFileBytes(folder / "a.zip", "keep");
  MakeReadOnly(folder / "a.zip");
  const ProcessResult result = Tolvane({"zip", folder / "a.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  // The call has no -f, yet the answer is not "already exists; not replaced": a read-only target
  // is refused before replacing it comes into question. The path is full because the source was
  // given by its full path.
  EXPECT_EQ(result.err, "tolvane: " + (folder / "a.zip") + ": access denied.\n");
  EXPECT_EQ(ReadFileBytes(folder / "a.zip"), "keep");
}

// Unzip names the file it makes relative to the archive as the user named it, never by a full
// path the user did not type.
TEST(CommandLineTest, UnzipNamesItsTargetRelativeToTheArchiveAsGiven) {
  ScratchFolder folder;
  mkdir((folder / "perm").c_str(), 0755);
  mkdir((folder / "perm/sub").c_str(), 0755);
  // The entry's name leads through sub and back, so it means pub.txt beside the archive. The
  // messages below show the resolved name, without "sub/../".
  WriteFileBytes(folder / "perm/pub.zip", ArchiveOf("sub/../pub.txt", "new"));
  WriteFileBytes(folder / "perm/pub.txt", "kept");
  MakeReadOnly(folder / "perm/pub.txt");
  // -f allows replacing a file but does not override its read-only state.
  const ProcessResult denied = Tolvane({"unzip", "-f", "perm/pub.zip"}, folder.path());
  EXPECT_EQ(denied.exitStatus, 1);
  EXPECT_EQ(denied.err, "tolvane: perm/pub.txt: access denied.\n");
  const ProcessResult kept = Tolvane({"unzip", "./perm/pub.zip"}, folder.path());
  // The leading "./" is kept because it was typed; the call above, without it, gives
  // "perm/pub.txt".
  EXPECT_EQ(kept.err, "tolvane: ./perm/pub.txt: access denied.\n");
  EXPECT_EQ(ReadFileBytes(folder / "perm/pub.txt"), "kept");
}

struct UnzipFailureCase {
  const char* what;
  // The complete bytes of pack.zip, written as they are, so a row may hold something that is no
  // archive at all.
  std::string archive;
  const char* expectedError;  // after "tolvane: <folder>/pack.zip"
};

class CommandLineUnzipFailureTest : public testing::TestWithParam<UnzipFailureCase> {};

TEST_P(CommandLineUnzipFailureTest, NamesTheArchiveAndTheCause) {
  ScratchFolder folder;
  WriteFileBytes(folder / "pack.zip", GetParam().archive);
  const ProcessResult result = Tolvane({"unzip", folder / "pack.zip"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tolvane: " + (folder / "pack.zip") + GetParam().expectedError + "\n");
  // Nothing may be left beside the archive, not even a partial file. That counts most for the CRC
  // row, where the mismatch is known only after all the data have been read.
  EXPECT_EQ(folder.List(), std::vector<std::string>{"pack.zip"});
}

// Stored without compression, so that a changed byte is changed data and nothing else. In a
// deflated entry the same change could break the stream and lead to a different error.
std::string WithCrcMismatch() {
  std::string bytes = ArchiveOf("r.txt", "stored data", {.method = 0});
  // The data follow the local header's 30 fixed bytes and the 5 letters of "r.txt", so index 35 is
  // the first data byte: 's' (0x73) becomes 'S' (0x53). The length stays the same and only the
  // checksum disagrees.
  bytes[30 + 5] ^= 0x20;
  return bytes;
}

// The last two rows are refused for the entry's name alone, though their data are sound. Plain
// unzip deals with the first entry only, so a bad first name ends the command, where --all skips
// an entry and goes on.
INSTANTIATE_TEST_SUITE_P(
    Archives, CommandLineUnzipFailureTest,
    testing::Values(
        UnzipFailureCase{"NotAnArchive", "plain text, not an archive",
                         ": the archive is damaged or not a ZIP archive."},
        UnzipFailureCase{"CrcMismatch", WithCrcMismatch(),
                         ": the extracted data does not match its CRC-32; the archive is "
                         "damaged."},
        UnzipFailureCase{"ClimbsOut", ArchiveOf("../x", "x"),
                         ": the first entry \"../x\" leads outside the archive's folder; "
                         "nothing was extracted."},
        UnzipFailureCase{"FolderEntry", ArchiveOf("docs/", ""),
                         ": the first entry \"docs/\" names a folder, not a file; nothing was "
                         "extracted."}),
    [](const testing::TestParamInfo<UnzipFailureCase>& param) {
      return std::string(param.param.what);
    });

TEST(CommandLineTest, UnzipOfAMissingArchiveIsNotFound) {
  ScratchFolder folder;
  const ProcessResult result = Tolvane({"unzip", folder / "none.zip"});
  EXPECT_EQ(result.exitStatus, 1);
  // The cause is told about the archive, by the path given, since without it no target name can be
  // known.
  EXPECT_EQ(result.err, "tolvane: " + (folder / "none.zip") + ": no such file.\n");
}

}  // namespace
