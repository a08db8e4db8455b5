// Another process that puts a file under a name at the last moment: just before the program's
// next rename, or the link that gives a file without a name its own, through the platform's
// fault seam, so that the race happens on every run.
#pragma once

#include <string>
#include <utility>

#include "platform/core/fault_injection.h"
#include "tests/support/scratch_folder.h"

class FilePlantedAtRename {
 public:
  // While the object lives, the next rename or link first writes content to path. Installs the
  // hook, and puts the previous one back when it goes.
  FilePlantedAtRename(std::string path, std::string content) {
    Path() = std::move(path);
    Content() = std::move(content);
    m_previous = SetFileFaultHook(Plant);
  }
  ~FilePlantedAtRename() {
    SetFileFaultHook(m_previous);
    Path().clear();
  }
  FilePlantedAtRename(const FilePlantedAtRename&) = delete;
  FilePlantedAtRename& operator=(const FilePlantedAtRename&) = delete;

 private:
  static std::string& Path() {
    static std::string path;
    return path;
  }
  static std::string& Content() {
    static std::string content;
    return content;
  }
  static int Plant(FileOperation operation, const char* /*path*/) {
    if ((operation == FileOperation::rename || operation == FileOperation::link) &&
        !Path().empty()) {
      WriteFileBytes(Path(), Content());
      Path().clear();
    }
    return 0;
  }

  FileFaultHook m_previous;
};
