#include "startup/instance_guard.h"

#include <algorithm>

namespace kelvora::startup {
namespace {

using Layout = InstanceRecordLayout;

// Window handles fit in 32 bits on every Windows, 64-bit included, and are sign-extended
// when widened again; the record keeps the low 32 bits.
std::int32_t PackWindow(platform::WindowHandle window) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(window & 0xFFFFFFFFU));
}

platform::WindowHandle UnpackWindow(std::int32_t stored) {
  return static_cast<platform::WindowHandle>(static_cast<std::intptr_t>(stored));
}

}  // namespace

std::u16string InstanceMappingName(std::u16string_view modulePath) {
  std::u16string name(modulePath);
  std::erase(name, u'\\');
  return name;
}

InstanceGuard::InstanceGuard(platform::SharedMemoryNames& names, platform::WindowActions& windows)
    : names_(names), windows_(windows) {}

InstanceGuard::~InstanceGuard() {
  try {
    Release();
  } catch (...) {
    // The exit step never fails the program's end.
  }
}

bool InstanceGuard::CheckPreviousInstance(std::u16string_view modulePath,
                                          platform::WindowHandle window, std::int32_t limit) {
  mappingName_ = InstanceMappingName(modulePath);
  platform::CreatedSharedMemory created = names_.Create(mappingName_, Layout::kSize);
  created_ = std::move(created.memory);

  if (!created.alreadyExisted) {
    view_ = created_->MapView(Layout::kSize);
    Admit(window, 1);
    return false;
  }

  opened_ = names_.OpenExisting(mappingName_);
  if (!opened_) return true;

  view_ = opened_->MapView(Layout::kSize);
  const std::int32_t count = view_->ReadInt32(Layout::kInstanceCountOffset);
  if (count < limit) {
    Admit(window, count + 1);
    return false;
  }

  // Refused: bring the admitted copy forward. The system may refuse; that is not looked at.
  const platform::WindowHandle other = UnpackWindow(view_->ReadInt32(Layout::kWindowHandleOffset));
  if (windows_.IsMinimized(other)) windows_.Restore(other);
  windows_.BringToForeground(other);
  return true;
}

void InstanceGuard::Admit(platform::WindowHandle window, std::int32_t newCount) {
  view_->WriteInt32(Layout::kWindowHandleOffset, PackWindow(window));
  view_->WriteInt32(Layout::kInstanceCountOffset, newCount);
  decrementOnExit_ = true;
}

void InstanceGuard::Release() {
  if (decrementOnExit_ && view_) {
    view_->WriteInt32(Layout::kInstanceCountOffset,
                      view_->ReadInt32(Layout::kInstanceCountOffset) - 1);
  }
  decrementOnExit_ = false;
  view_.reset();
  opened_.reset();
  created_.reset();
  mappingName_.clear();
}

}  // namespace kelvora::startup
