// CFolder over a chain of descriptors, each folder opened inside the one before it.
#include "platform/core/folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/posix/attribute_word.h"
#include "platform/core/posix/file_time.h"
#include "platform/core/posix/own_files.h"

namespace {

// O_PATH asks for no permission on the folder itself: a path through it needs only search
// permission, and so does this.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Closes the descriptor it holds when a step fails on the way, memory included.
class HeldDescriptor {
 public:
  ~HeldDescriptor() {
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  int Get() const { return m_descriptor; }
  void Replace(int descriptor) {
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = descriptor;
  }
  int Release() { return std::exchange(m_descriptor, -1); }

 private:
  int m_descriptor = -1;
};

[[noreturn]] void ThrowFolderError(int error, const CString& path) {
  // A missing folder, or a file where a folder should be, makes a path that leads nowhere.
  if (error == ENOENT || error == ENOTDIR) {
    throw new CFileException(CFileException::badPath, error, path);
  }
  CFileException::ThrowOsError(error, path);
}

// Opens the folder name inside folder without following a link: O_NOFOLLOW with O_PATH opens
// the link itself, which is then told apart from a folder. Answers the descriptor or -errno.
int OpenFolderBelow(int folder, const char* name) {
  const int descriptor = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return -errno;
  struct stat status {};
  int fault = 0;
  if (fstat(descriptor, &status) != 0) {
    fault = errno;
  } else if (S_ISLNK(status.st_mode)) {
    // Not there when the command looked at the folders: someone else's link, not ours to follow.
    fault = ELOOP;
  } else if (!S_ISDIR(status.st_mode)) {
    fault = ENOTDIR;
  }
  if (fault == 0) return descriptor;
  ::close(descriptor);
  return -fault;
}

// Opens each folder of below (its parts separated by '/') one inside the other, the first inside
// the folder that folder holds, or inside from while it holds none, and leaves folder holding the
// last; path, the path of the folder it starts from, takes on each part with its '/'.
void Descend(HeldDescriptor& folder, CString& path, const CString& below, int from) {
  for (int start = 0; start < below.GetLength();) {
    const int slash = below.Find('/', start);
    const int end = slash < 0 ? below.GetLength() : slash;
    const CString name = below.Left(end).Mid(start);
    path += name + "/";
    start = end + 1;
    if (name.IsEmpty()) continue;
    const int fault = InjectedFileFault(FileOperation::open, path);
    const int next =
        fault == 0 ? OpenFolderBelow(folder.Get() >= 0 ? folder.Get() : from, name) : -fault;
    if (next < 0 && -next == ELOOP) {
      throw new CFileException(CFileException::accessDenied, ELOOP, path);
    }
    if (next < 0) ThrowFolderError(-next, path);
    folder.Replace(next);
  }
}

}  // namespace

CFolder::~CFolder() {
  if (m_hFolder != hFolderNull) ::close(static_cast<int>(m_hFolder));
}

void CFolder::Open(const CString& base, const CString& below) {
  HeldDescriptor folder;
  int fault = InjectedFileFault(FileOperation::open, base);
  if (fault == 0) {
    folder.Replace(::open(base.IsEmpty() ? "." : static_cast<const char*>(base), kFolderFlags));
    if (folder.Get() < 0) fault = errno;
  }
  if (fault != 0) ThrowFolderError(fault, base);
  CString path = base;
  Descend(folder, path, below, -1);
  CString fullPath = FullPath(path.IsEmpty() ? "." : static_cast<const char*>(path));
  if (fullPath.str().back() != '/') fullPath += "/";
  Hold(folder.Release(), std::move(path), std::move(fullPath));
}

void CFolder::OpenBelow(const CFolder& parent, const CString& below) {
  HeldDescriptor folder;
  CString path = parent.GetPath();
  // The first folder of below is opened inside the parent's descriptor itself; only a below
  // without folders needs a descriptor of its own on the parent.
  Descend(folder, path, below, static_cast<int>(parent.m_hFolder));
  if (folder.Get() < 0) {
    int fault = InjectedFileFault(FileOperation::open, path);
    if (fault == 0) {
      folder.Replace(::fcntl(static_cast<int>(parent.m_hFolder), F_DUPFD_CLOEXEC, 0));
      if (folder.Get() < 0) fault = errno;
    }
    if (fault != 0) CFileException::ThrowOsError(fault, path);
  }
  CString fullPath = parent.GetFullPath() + below;
  if (fullPath.str().back() != '/') fullPath += "/";
  Hold(folder.Release(), std::move(path), std::move(fullPath));
}

bool CFolder::CreateBelow(const CFolder& parent, const CString& name, uint32_t permissions) {
  const CString path = parent.GetPath() + name + "/";
  if (name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0) {
    throw new CFileException(CFileException::badPath, EINVAL, path);
  }
  const int from = static_cast<int>(parent.m_hFolder);
  int fault = InjectedFileFault(FileOperation::createFolder, path);
  bool created = false;
  if (fault == 0) {
    // mkdirat never follows a link in the last part: whatever stands there, it fails with
    // EEXIST, and the open below tells a folder from anything else.
    created = ::mkdirat(from, name, static_cast<mode_t>(permissions & 0777)) == 0;
    if (!created && errno != EEXIST) fault = errno;
  }
  if (fault == 0) fault = InjectedFileFault(FileOperation::open, path);
  HeldDescriptor folder;
  if (fault == 0) {
    // The folder made a moment ago may have been swapped for a link meanwhile by someone who
    // may write the parent: it is opened as any folder below is, never through a link.
    const int opened = OpenFolderBelow(from, name);
    if (opened < 0) fault = -opened;
    folder.Replace(opened);
  }
  if (fault == ELOOP) throw new CFileException(CFileException::accessDenied, fault, path);
  if (fault != 0) ThrowFolderError(fault, path);
  Hold(folder.Release(), path, parent.GetFullPath() + name + "/");
  return created;
}

void CFolder::SetTimeAndAttributes(time_t modified, uint32_t attributes) {
  int fault = InjectedFileFault(FileOperation::setStatus, m_strPath);
  // The descriptor held asks for no permission; "." inside it is that very folder, opened with
  // the access that changing its time and mode needs, so no name outside it is looked up.
  HeldDescriptor folder;
  if (fault == 0) {
    folder.Replace(::openat(static_cast<int>(m_hFolder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) fault = errno;
  }
  struct stat status {};
  if (fault == 0 && fstat(folder.Get(), &status) != 0) fault = errno;
  if (fault == 0) {
    const struct timespec times[2] = {TimespecFor(modified), TimespecFor(modified)};
    if (futimens(folder.Get(), times) != 0) fault = errno;
  }
  if (fault == 0) {
    const auto wanted =
        static_cast<mode_t>(PermissionsFor(attributes, status.st_mode, UmaskForNewFile()));
    if ((status.st_mode & 07777) != wanted && fchmod(folder.Get(), wanted) != 0) fault = errno;
  }
  if (fault != 0) CFileException::ThrowOsError(fault, m_strPath);
}

void CFolder::Hold(Handle handle, CString path, CString fullPath) {
  if (m_hFolder != hFolderNull) ::close(static_cast<int>(m_hFolder));
  m_strPath = std::move(path);
  m_strFullPath = std::move(fullPath);
  m_hFolder = handle;
}
