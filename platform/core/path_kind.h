// What stands at a path, looked at without following a symbolic link found there: callers that
// replace a file by name need to know whether a name is a link, a folder or a regular file.
#pragma once

#include <cstdint>

class CFolder;

enum class PathKind { missing, regularFile, directory, symbolicLink, other };

// The kind of what path names; the last component is not followed when it is a symbolic link.
// Answers missing when nothing has that name (or a folder on the way is a file). Throws
// CFileException with path for any other failure of the query (a folder on the way that may
// not be searched: access denied; a name too long: bad path).
// When attributes is given and something stands there, it receives that thing's attribute word
// (a link's own, not its target's) from the same query.
PathKind GetPathKind(const char* path, uint32_t* attributes = nullptr);
// The kind of name in the open folder, as GetPathKind gives that of folder.GetPath() + name,
// the path that failures name; name is looked for in that folder, wherever it is by now.
PathKind GetPathKindIn(const CFolder& folder, const char* name, uint32_t* attributes = nullptr);
