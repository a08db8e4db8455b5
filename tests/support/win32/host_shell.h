// The Unix host under Wine, for tests that race the program as a local user of that host
// would: with the host's own calls, which Windows share modes do not hold back, and with the
// symbolic links that Wine cannot make from Windows code.
#pragma once

#include <string>
#include <utility>

// TRUE when the program runs under Wine, on a Unix host.
bool HasUnixHost();
// The host's path of a Windows path. Throws std::runtime_error when there is none.
std::string HostPathOf(const std::string& path);
// Runs command with the host's /bin/sh and waits for it; answers its exit status. Throws
// std::runtime_error when it cannot be started.
int RunHostShell(const std::string& command);
// The command's form of a host path: in single quotes (the paths of tests hold none).
std::string Quoted(const std::string& hostPath);

// Removes path, and all it holds, with the host's rm when it goes: links made on the host (a
// link whose target is gone, a link to a folder) are beyond the reach of Windows code under
// Wine. Declared after the ScratchFolder that holds them, it runs before that one's removal.
class HostRemoval {
 public:
  explicit HostRemoval(std::string path) : m_path(std::move(path)) {}
  ~HostRemoval() {
    if (HasUnixHost()) RunHostShell("rm -rf " + Quoted(HostPathOf(m_path)));
  }
  HostRemoval(const HostRemoval&) = delete;
  HostRemoval& operator=(const HostRemoval&) = delete;

 private:
  std::string m_path;
};
