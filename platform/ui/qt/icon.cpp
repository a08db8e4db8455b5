// Icon resources, loaded once each and kept for the life of the Qt application.
#include "platform/ui/icon.h"

#include <QCoreApplication>
#include <map>
#include <memory>

#include "platform/ui/qt/icon_handle.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_constants.h"

namespace {

// The icons live as long as the Qt application: their pixmaps must not outlive it.
std::map<UINT, std::unique_ptr<detail::Icon>>& LoadedIcons() {
  static std::map<UINT, std::unique_ptr<detail::Icon>> icons;
  return icons;
}

void ForgetLoadedIcons() { LoadedIcons().clear(); }

}  // namespace

HICON detail::LoadResourceIcon(UINT id) {
  auto& icons = LoadedIcons();
  if (auto found = icons.find(id); found != icons.end()) return found->second.get();
  const IconResource* resource = detail::FindIconResource(id);
  if (resource == nullptr) return nullptr;
  QIcon icon(QString::fromUtf8(resource->file));
  if (icon.availableSizes().isEmpty()) return nullptr;
  if (icons.empty()) qAddPostRoutine(ForgetLoadedIcons);
  auto [slot, inserted] = icons.emplace(id, std::make_unique<detail::Icon>(detail::Icon{id, icon}));
  return slot->second.get();
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}
