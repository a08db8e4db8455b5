// Look-ups in the registered resource table.
#include "platform/ui/resources.h"

#include <cstring>

namespace {

// Answers look-ups from one registered table, held as a bare pointer and never freed here. Without
// a table they give null, or an empty string for AfxLoadString. The null is a constant
// initialiser, so it cannot overwrite a registration made during another file's static
// initialisation.
const ResourceTable* theResourceTable = nullptr;

// Searches in table order, so the first of two entries with the same number wins. The answer
// points into the table itself.
template <typename Resource>
const Resource* FindById(std::span<const Resource> resources, UINT id) {
  for (const Resource& resource : resources) {
    if (resource.id == id) return &resource;
  }
  return nullptr;
}

}  // namespace

void detail::SetResourceTable(const ResourceTable* table) { theResourceTable = table; }

const DialogTemplate* detail::FindDialogTemplate(UINT id) {
  return theResourceTable == nullptr ? nullptr : FindById(theResourceTable->dialogs, id);
}

CString AfxLoadString(UINT id) {
  if (theResourceTable == nullptr) return CString();
  const StringResource* found = FindById(theResourceTable->strings, id);
  return found == nullptr ? CString() : CString(found->text);
}

const IconResource* detail::FindIconResource(UINT id) {
  return theResourceTable == nullptr ? nullptr : FindById(theResourceTable->icons, id);
}

const char* detail::FindVersionString(const char* key) {
  if (theResourceTable == nullptr || theResourceTable->version == nullptr) return nullptr;
  for (const VersionString& entry : theResourceTable->version->strings) {
    if (std::strcmp(entry.key, key) == 0) return entry.value;
  }
  return nullptr;
}
