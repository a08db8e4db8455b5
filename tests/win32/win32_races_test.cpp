// A neighbour who shares the folder races Zip and Unzip on Windows: at each file operation of a
// command in turn (the platform's fault seam stops the command there), the racer swaps the
// temporary file for a link to a victim, or flips the entry's folder for a link that leads out.
// Two racers: a Windows program, which the share modes of the held handles stop, and a user of
// the Unix host under Wine, whom nothing stops and whose swaps the program must notice instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/replacement_file.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "platform/core/fault_injection.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32/host_shell.h"
#include "tests/support/written_archive.h"

namespace {

enum class Racer { windows, host };

std::string RacerName(Racer racer) { return racer == Racer::windows ? "windows" : "host"; }

// Runs the action at the step-th file operation of the platform, once, while it lives.
class StepAction {
 public:
  StepAction(int step, std::function<void()> action) {
    State() = {step, 0, std::move(action)};
    m_previous = SetFileFaultHook(&Hook);
  }
  ~StepAction() { SetFileFaultHook(m_previous); }
  StepAction(const StepAction&) = delete;
  StepAction& operator=(const StepAction&) = delete;
  // FALSE when the command ended before the step.
  bool Reached() const { return State().calls >= State().step; }

 private:
  struct Plan {
    int step = 0;
    int calls = 0;
    std::function<void()> action;
  };
  static Plan& State() {
    static Plan plan;
    return plan;
  }
  static int Hook(FileOperation, const char*) {
    Plan& plan = State();
    if (++plan.calls == plan.step) plan.action();
    return 0;
  }
  FileFaultHook m_previous;
};

bool Exists(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path.c_str()).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsHostLink(const std::string& path) {
  return RunHostShell("test -L " + Quoted(HostPathOf(path))) == 0;
}

// The names in folder that begin like the program's temporary files.
std::vector<std::string> TemporaryNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(WideFromUtf8((folder + "\\*").c_str()).c_str(), &found);
  while (search != INVALID_HANDLE_VALUE) {
    const std::string name = Utf8FromWide(found.cFileName);
    if (name.rfind(".tolvane-", 0) == 0) names.push_back(name);
    if (!FindNextFileW(search, &found)) break;
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return names;
}

// A link at path to target: made on the host (Wine cannot make one from Windows code), a hard
// link where there is no host.
void MakeLink(const std::string& path, const std::string& target) {
  if (HasUnixHost()) {
    ASSERT_EQ(RunHostShell("ln -s " + Quoted(HostPathOf(target)) + " " + Quoted(HostPathOf(path))),
              0);
  } else {
    ASSERT_TRUE(CreateHardLinkW(WideFromUtf8(path.c_str()).c_str(),
                                WideFromUtf8(target.c_str()).c_str(), nullptr));
  }
}

// Moves from over to as the racer does; TRUE when the move happened.
bool RacerMoves(Racer racer, const std::string& from, const std::string& to) {
  if (racer == Racer::host) {
    return RunHostShell("mv -f " + Quoted(HostPathOf(from)) + " " + Quoted(HostPathOf(to))) == 0;
  }
  return MoveFileExW(WideFromUtf8(from.c_str()).c_str(), WideFromUtf8(to.c_str()).c_str(),
                     MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Runs command; TRUE when it ran through, FALSE when it failed with the program's exception.
bool Runs(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (CException* error) {
    error->Delete();
    return false;
  }
}

std::string FirstEntryData(const std::string& archive) {
  CZipReader reader(archive.c_str());
  reader.GoToFirstEntry();
  std::string data = ReadWholeEntry(reader);
  reader.Close();
  return data;
}

// <root>\work holds what the command reads and makes; <root>\private\victim.txt is another
// user's file that the racer wants overwritten, made read-only or moved into <root>\work.
struct SwapScene {
  ScratchFolder root;
  const HostRemoval links{root.path()};
  std::string work = root / "work";
  std::string victim = root / "private\\victim.txt";
  SwapScene() {
    CreateDirectoryW(WideFromUtf8(work.c_str()).c_str(), nullptr);
    CreateDirectoryW(WideFromUtf8((root / "private").c_str()).c_str(), nullptr);
    WriteFileBytes(victim, "victim's own");
  }
};

struct SwapCase {
  const char* command;
  Racer racer;
};

class TemporaryFileSwapTest : public testing::TestWithParam<SwapCase> {};

TEST_P(TemporaryFileSwapTest, NeverMovesWritesOrMarksTheVictim) {
  const SwapCase& row = GetParam();
  if (row.racer == Racer::host && !HasUnixHost()) {
    GTEST_SKIP() << "no Unix host";
  }
  const bool zip = std::string(row.command) == "zip";
  int swaps = 0;
  bool reached = true;
  for (int step = 1; reached; ++step) {
    SCOPED_TRACE(testing::Message() << "swap at step " << step);
    SwapScene scene;
    const std::string source = scene.work + "\\report.txt";
    const std::string archive = scene.work + "\\report.zip";
    const std::string target = zip ? archive : source;
    if (zip) {
      WriteFileBytes(source, "quarterly");
      WriteFileBytes(archive, "old");
    } else {
      // Read-only, so that a victim in the temporary file's place would be marked so.
      WriteArchive(archive, {{.name = "report.txt", .data = "quarterly", .externalAttr = 0x21}});
      WriteFileBytes(source, "old");
    }
    bool ran = false;
    {
      const StepAction racer(step, [&] {
        const std::vector<std::string> names = TemporaryNames(scene.work);
        if (names.empty()) return;
        const std::string link = scene.work + "\\link";
        MakeLink(link, scene.victim);
        if (RacerMoves(row.racer, link, scene.work + "\\" + names.front())) ++swaps;
      });
      ran = Runs([&] {
        if (zip) {
          ZipFiles({CString(source.c_str())});
        } else {
          UnzipFirstEntry(CString(archive.c_str()));
        }
      });
      reached = racer.Reached();
    }
    EXPECT_EQ(ReadFileBytes(scene.victim), "victim's own");
    EXPECT_FALSE(IsReadOnly(scene.victim));
    if (ran) {
      EXPECT_EQ(zip ? FirstEntryData(archive) : ReadFileBytes(source), "quarterly");
    } else {
      EXPECT_EQ(ReadFileBytes(target), "old");
    }
    // What stays under a temporary name is the racer's link, never a file of the program's.
    for (const std::string& name : TemporaryNames(scene.work)) {
      EXPECT_TRUE(HasUnixHost() && IsHostLink(scene.work + "\\" + name)) << name;
    }
    if (HasUnixHost()) {
      EXPECT_FALSE(IsHostLink(target));
    }
  }
  // The Windows racer is stopped by the held file; the host's racer gets its swaps in.
  if (row.racer == Racer::host) {
    EXPECT_GT(swaps, 0);
  } else {
    EXPECT_EQ(swaps, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Racers, TemporaryFileSwapTest,
    testing::Values(SwapCase{"zip", Racer::windows}, SwapCase{"zip", Racer::host},
                    SwapCase{"unzip", Racer::windows}, SwapCase{"unzip", Racer::host}),
    [](const testing::TestParamInfo<SwapCase>& tested) {
      return std::string(tested.param.command) + "_" + RacerName(tested.param.racer);
    });

class FolderFlipTest : public testing::TestWithParam<Racer> {};

// The archive lies in <root>\data and holds sub\evil.txt; the racer swaps <root>\data\sub for a
// link to <root>\outside, moving the real folder to sub.old.
TEST_P(FolderFlipTest, NothingReachesTheFolderTheLinkLeadsTo) {
  if (!HasUnixHost()) {
    GTEST_SKIP() << "no Unix host to make the link";
  }
  const Racer racer = GetParam();
  int flips = 0;
  int refusals = 0;
  bool reached = true;
  for (int step = 1; reached; ++step) {
    SCOPED_TRACE(testing::Message() << "flip at step " << step);
    ScratchFolder root;
    const HostRemoval links(root.path());
    const std::string data = root / "data";
    const std::string outside = root / "outside";
    for (const std::string& folder : {data, data + "\\sub", outside}) {
      CreateDirectoryW(WideFromUtf8(folder.c_str()).c_str(), nullptr);
    }
    const std::string archive = data + "\\pack.zip";
    WriteArchive(archive, {{.name = "sub\\evil.txt", .data = "hostile"}});
    bool ran = false;
    {
      const StepAction flip(step, [&] {
        if (!RacerMoves(racer, data + "\\sub", data + "\\sub.old")) {
          ++refusals;
          return;
        }
        ++flips;
        MakeLink(data + "\\sub", outside);
      });
      ran = Runs([&] { UnzipFirstEntry(CString(archive.c_str())); });
      reached = flip.Reached();
    }
    EXPECT_EQ(root.List(), (std::vector<std::string>{"data", "outside"}));
    std::vector<std::string> inOutside;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideFromUtf8((outside + "\\*").c_str()).c_str(), &found);
    while (search != INVALID_HANDLE_VALUE) {
      const std::string name = Utf8FromWide(found.cFileName);
      if (name != "." && name != "..") inOutside.push_back(name);
      if (!FindNextFileW(search, &found)) break;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    EXPECT_TRUE(inOutside.empty()) << inOutside.front();
    // The entry lands in the folder the command held, wherever that is by now, or nowhere.
    const bool inHeld = Exists(data + "\\sub.old\\evil.txt") ||
                        (!IsHostLink(data + "\\sub") && Exists(data + "\\sub\\evil.txt"));
    EXPECT_EQ(inHeld, ran);
    EXPECT_TRUE(TemporaryNames(data).empty());
    EXPECT_TRUE(TemporaryNames(outside).empty());
    // Wine keeps a name, not the file, behind a handle: once the host moved the held folder,
    // the temporary file in it is out of Wine's reach, and stays there.
    if (racer == Racer::windows) {
      EXPECT_TRUE(TemporaryNames(data + "\\sub.old").empty());
    }
  }
  // The Windows racer's move fails while the command holds the folder; before, it flips the
  // folder and the command refuses the link it finds.
  if (racer == Racer::host) {
    EXPECT_GT(flips, 0);
  } else {
    EXPECT_GT(refusals, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Racers, FolderFlipTest, testing::Values(Racer::windows, Racer::host),
                         [](const testing::TestParamInfo<Racer>& tested) {
                           return RacerName(tested.param);
                         });

// Two commands that make the same file at once: the second's rename meets the first's file
// while the first still holds and checks it. Both succeed, and the file is one of theirs, whole.
TEST(Win32Races, TwoReplacementsOfOneFileAtOnceBothSucceed) {
  ScratchFolder folder;
  const std::string target = folder / "same.zip";
  const std::string contents[2] = {std::string(50000, 'a'), std::string(70000, 'b')};
  int failures[2] = {0, 0};
  const auto replace = [&](int which) {
    for (int round = 0; round < 100; ++round) {
      const bool ran = Runs([&] {
        CReplacementFile file{CString(target.c_str())};
        file.File().Write(contents[which].data(), static_cast<unsigned>(contents[which].size()));
        file.File().Close();
        file.Commit();
      });
      if (!ran) ++failures[which];
    }
  };
  std::thread first(replace, 0);
  std::thread second(replace, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  const std::string result = ReadFileBytes(target);
  EXPECT_TRUE(result == contents[0] || result == contents[1]) << result.size();
  EXPECT_EQ(folder.List(), std::vector<std::string>{"same.zip"});
}

// Two zips of one source at once, many times over, as two scripts of one user may run them:
// each reads the source while the other may hold it open, and renames its archive over the
// other's. Every zip succeeds, and the archive left is whole.
TEST(Win32Races, TwoZipsOfOneSourceAtOnceBothSucceedAndLeaveAWholeArchive) {
  constexpr int kPairs = 150;
  ScratchFolder folder;
  const std::string source = folder / "a.txt";
  const std::string data = TextLikeBytes(20000);
  WriteFileBytes(source, data);
  int failures = 0;
  std::string firstFailure;
  for (int pair = 0; pair < kPairs; ++pair) {
    std::string messages[2];
    const auto zip = [&](int which) {
      try {
        ZipFiles({CString(source.c_str())});
      } catch (CException* error) {
        messages[which] = error->ErrorMessage();
        if (messages[which].empty()) messages[which] = "a failure without a message";
        error->Delete();
      }
    };
    std::thread first(zip, 0);
    std::thread second(zip, 1);
    first.join();
    second.join();
    for (const std::string& message : messages) {
      if (message.empty()) continue;
      if (++failures == 1) firstFailure = message;
    }
  }
  EXPECT_EQ(failures, 0) << "of " << 2 * kPairs << " zips; the first: " << firstFailure;
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a.txt", "a.zip"}));
  EXPECT_EQ(FirstEntryData(folder / "a.zip"), data);
}

}  // namespace
