// Unzip of every entry on Windows: the names that only Windows misreads or takes as one (letter
// case, streams, devices, a final dot or space) are reported and skipped, and a folder that the
// Unix host swaps for a link while the entries go in is never gone through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/extract_all_command.h"
#include "platform/core/fault_injection.h"
#include "platform/core/path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32/host_shell.h"

namespace {

constexpr uint32_t kUtf8Name = 0x800;

// An archive of name and data pairs, each name stored as UTF-8.
std::string Utf8Archive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<EntryBytes> bytes;
  for (const auto& [name, data] : entries) {
    EntryBytes entry;
    entry.record = MakeEntry(name, data, 8, &entry.compressed);
    entry.record.flag |= kUtf8Name;
    bytes.push_back(std::move(entry));
  }
  return Join(PartsOf(bytes));
}

// Every name below root, folders ending with '/', in UTF-8 and sorted: what Windows lists.
void ListBelow(const std::string& root, const std::string& prefix,
               std::vector<std::string>& names) {
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileW(WideFromUtf8((root + "\\" + prefix + "*").c_str()).c_str(), &found);
  for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
    const std::string name = Utf8FromWide(found.cFileName);
    if (name == "." || name == "..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      names.push_back(prefix + name + "/");
      ListBelow(root, prefix + name + "\\", names);
    } else {
      names.push_back(prefix + name);
    }
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

std::vector<std::string> TreeOf(const std::string& root) {
  std::vector<std::string> names;
  ListBelow(root, "", names);
  for (std::string& name : names) std::replace(name.begin(), name.end(), '\\', '/');
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SkippedNames(const UnzipAllOutcome& outcome) {
  std::vector<std::string> names;
  for (const SkippedEntry& skipped : outcome.skipped) names.push_back(skipped.name.str());
  return names;
}

struct WindowsNameCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<std::string> tree;     // TreeOf(out) afterwards
  std::vector<std::string> skipped;  // the entries reported, in the directory's order
};

class Win32ExtractAllNameTest : public testing::TestWithParam<WindowsNameCase> {};

// What is left in the folder the entries went into, and nothing anywhere else: the first of
// names Windows takes as one wins, a name Windows would read as something else is skipped and
// never opened, and every skip is reported with its entry's name.
TEST_P(Win32ExtractAllNameTest, SkipsWhatWindowsWouldMisreadOrTakeAsOneAndReportsIt) {
  const WindowsNameCase& row = GetParam();
  ScratchFolder folder;
  WriteFileBytes(folder / "pack.zip", Utf8Archive(row.entries));
  const std::string out = folder / "out";
  const UnzipAllOutcome outcome = UnzipAllEntries((folder / "pack.zip").c_str(), out.c_str());
  EXPECT_EQ(TreeOf(out), row.tree);
  EXPECT_EQ(SkippedNames(outcome), row.skipped);
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"out", "pack.zip"}));
  EXPECT_EQ(outcome.entries, row.entries.size());
  EXPECT_EQ(outcome.failure, "");
  for (const SkippedEntry& skipped : outcome.skipped) {
    EXPECT_NE(skipped.message.find("pack.zip: entry \""), std::string::npos) << skipped.message;
  }
  // Each file holds the data of the first entry that Windows takes for its name (a name with
  // "." or ".." in it is not looked for).
  for (const std::string& name : row.tree) {
    if (name.back() == '/' || name == "in.txt") continue;
    // A name stored from the root is read inside the folder.
    const auto first = std::find_if(row.entries.begin(), row.entries.end(), [&](const auto& entry) {
      return SamePath(CString(entry.first.substr(entry.first.find_first_not_of("/\\"))), name);
    });
    ASSERT_NE(first, row.entries.end()) << name;
    EXPECT_EQ(ReadFileBytes(out + "\\" + name), first->second) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, Win32ExtractAllNameTest,
    testing::Values(
        // As everywhere: nothing climbs out, '\\' separates, a name at the root is read inside.
        WindowsNameCase{"NamesClimbingOut",
                        {{"../up.txt", "u"},
                         {"a\\..\\..\\up.txt", "u"},
                         {"a/../in.txt", "i"},
                         {"/abs.txt", "a"},
                         {"\\root.txt", "r"}},
                        {"abs.txt", "in.txt", "root.txt"},
                        {"../up.txt", "a\\..\\..\\up.txt"}},
        // A drive or a share names another place on Windows.
        WindowsNameCase{"DrivesAndShares",
                        {{"C:\\evil.txt", "c"},
                         {"d:evil.txt", "d"},
                         {"\\\\server\\share\\evil.txt", "s"},
                         {"//server/share/evil.txt", "s"}},
                        {},
                        {"C:\\evil.txt", "d:evil.txt", "\\\\server\\share\\evil.txt",
                         "//server/share/evil.txt"}},
        WindowsNameCase{"CaseOnlyDuplicates",
                        {{"A.txt", "first"}, {"a.txt", "second"}, {"ok.txt", "ok"}},
                        {"A.txt", "ok.txt"},
                        {"a.txt"}},
        WindowsNameCase{"CaseOnlyDuplicatesBeyondAscii",
                        {{"\xC3\x89t\xC3\xA9.txt", "first"},            // Été.txt
                         {"\xC3\xA9T\xC3\x89.TXT", "second"},           // éTÉ.TXT
                         {"\xD0\x94\xD0\xBE\xD0\xBC", "house"},         // Дом
                         {"\xD0\xB4\xD0\xbe\xD0\xBC", "house again"}},  // дом
                        {"\xC3\x89t\xC3\xA9.txt", "\xD0\x94\xD0\xBE\xD0\xBC"},
                        {"\xC3\xA9T\xC3\x89.TXT", "\xD0\xB4\xD0\xbe\xD0\xBC"}},
        // A name that another language's rules alone would fold is a name of its own.
        WindowsNameCase{"NamesOnlyALanguageFoldsStayApart",
                        {{"stra\u00DFe", "s"}, {"STRASSE", "S"}},
                        {"STRASSE", "stra\u00DFe"},
                        {}},
        WindowsNameCase{"CaseOnlyDuplicatesInFolders",
                        {{"Docs/x.txt", "x"}, {"DOCS/X.TXT", "X"}, {"docs/y.txt", "y"}},
                        {"Docs/", "Docs/x.txt", "Docs/y.txt"},
                        {"DOCS/X.TXT"}},
        WindowsNameCase{"Streams",
                        {{"a.txt:hidden", "h"}, {"b.txt::$DATA", "d"}, {"c:\\x.txt", "c"}},
                        {},
                        {"a.txt:hidden", "b.txt::$DATA", "c:\\x.txt"}},
        WindowsNameCase{"DeviceNames",
                        {{"CON", "c"},
                         {"nul", "n"},
                         {"aux.txt", "a"},
                         {"docs/prn", "p"},
                         {"COM1.log", "1"},
                         {"lpt9", "9"},
                         {"CONSOLE.txt", "an ordinary name"}},
                        {"CONSOLE.txt"},
                        {"CON", "nul", "aux.txt", "docs/prn", "COM1.log", "lpt9"}},
        WindowsNameCase{"FinalDotsAndSpaces",
                        {{"x.", "x"}, {"y ", "y"}, {"dir./z.txt", "z"}, {"dir /w.txt", "w"}},
                        {},
                        {"x.", "y ", "dir./z.txt", "dir /w.txt"}},
        WindowsNameCase{"CharactersWindowsForbids",
                        {{"a<b", "1"}, {"a>b", "2"}, {"a|b", "3"}, {"q?.txt", "4"}, {"s*", "5"}},
                        {},
                        {"a<b", "a>b", "a|b", "q?.txt", "s*"}}),
    [](const testing::TestParamInfo<WindowsNameCase>& row) { return std::string(row.param.what); });

// Runs action once, at the first opening of the folder named name, in whatever folder.
class OpenedFolderAction {
 public:
  OpenedFolderAction(const std::string& name, std::function<void()> action) {
    State() = {name + "/", std::move(action), false};
    m_previous = SetFileFaultHook(&Hook);
  }
  ~OpenedFolderAction() { SetFileFaultHook(m_previous); }
  OpenedFolderAction(const OpenedFolderAction&) = delete;
  OpenedFolderAction& operator=(const OpenedFolderAction&) = delete;
  bool Ran() const { return State().ran; }

 private:
  struct Scene {
    std::string suffix;
    std::function<void()> action;
    bool ran;
  };
  static Scene& State() {
    static Scene scene;
    return scene;
  }
  static int Hook(FileOperation operation, const char* path) {
    Scene& scene = State();
    const std::string named = path != nullptr ? path : "";
    const size_t before = named.size() - std::min(named.size(), scene.suffix.size() + 1);
    if (!scene.ran && operation == FileOperation::open && named.ends_with(scene.suffix) &&
        IsPathSeparator(named[before])) {
      scene.ran = true;
      scene.action();
    }
    return 0;
  }
  FileFaultHook m_previous;
};

// The Unix host, whom no share mode holds back, moves the folder d just made and puts a link
// to elsewhere under its name: no entry reaches elsewhere, no temporary file is left, and each
// entry below d is in the folder the command made, wherever it is by now, or reported.
TEST(Win32ExtractAll, AFolderTheHostSwapsForALinkIsNeverGoneThrough) {
  if (!HasUnixHost()) GTEST_SKIP() << "no Unix host to swap the folder";
  ScratchFolder folder;
  ScratchFolder elsewhere;
  const HostRemoval links(folder.path());
  const std::string out = folder / "out";
  WriteFileBytes(
      folder / "pack.zip",
      Utf8Archive(
          {{"d/", ""}, {"d/a.txt", "a"}, {"d/e/", ""}, {"d/e/b.txt", "b"}, {"c.txt", "c"}}));
  const std::string host = HostPathOf(out) + "/d";
  const OpenedFolderAction swap("d", [&] {
    EXPECT_EQ(RunHostShell("mv " + Quoted(host) + " " + Quoted(host + ".moved") + " && ln -s " +
                           Quoted(HostPathOf(elsewhere.path())) + " " + Quoted(host)),
              0);
  });
  const UnzipAllOutcome outcome = UnzipAllEntries((folder / "pack.zip").c_str(), out.c_str());
  ASSERT_TRUE(swap.Ran());
  EXPECT_TRUE(elsewhere.List().empty());
  EXPECT_EQ(ReadFileBytes(out + "\\c.txt"), "c");
  const std::vector<std::string> skipped = SkippedNames(outcome);
  for (const char* name : {"d/a.txt", "d/e/b.txt"}) {
    const std::string moved = out + "\\d.moved\\" + std::string(name).substr(2);
    const bool reported = std::find(skipped.begin(), skipped.end(), name) != skipped.end();
    EXPECT_NE(PathExists(moved), reported) << name;
  }
  // Wine keeps a name, not the file, behind a handle: once the host moved the held folder, a
  // temporary file in it is out of Wine's reach, and stays there; nowhere else.
  for (const std::string& name : TreeOf(out)) {
    if (name.starts_with("d.moved/")) continue;
    EXPECT_EQ(name.find(".tolvane-"), std::string::npos) << name;
  }
}

}  // namespace
