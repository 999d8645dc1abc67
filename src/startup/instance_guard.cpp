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

  std::int32_t admitting = limit;
  if (!created.alreadyExisted) {
    view_ = created_->MapView(Layout::kSize);
    // A record created anew admits its first copy whatever the limit. A copy started at the
    // same moment may have opened it meanwhile and been counted first: the count decides.
    admitting = std::max(limit, 1);
  } else {
    opened_ = names_.OpenExisting(mappingName_);
    if (!opened_) return true;
    view_ = opened_->MapView(Layout::kSize);
  }
  if (TryAdmit(window, admitting)) return false;

  // Refused: bring the admitted copy forward. The system may refuse; that is not looked at.
  const platform::WindowHandle other = UnpackWindow(view_->ReadInt32(Layout::kWindowHandleOffset));
  if (windows_.IsMinimized(other)) windows_.Restore(other);
  windows_.BringToForeground(other);
  return true;
}

bool InstanceGuard::AnotherCopyAdmitted(std::u16string_view modulePath) {
  const std::unique_ptr<platform::SharedMemory> record =
      names_.OpenExisting(InstanceMappingName(modulePath));
  if (!record) return false;
  return record->MapView(Layout::kSize)->ReadInt32(Layout::kInstanceCountOffset) > 0;
}

// The test of the count and its update are one step that no other copy can come between:
// copies started together, each between the other's test and update, would otherwise both be
// admitted and both open a wizard.
bool InstanceGuard::TryAdmit(platform::WindowHandle window, std::int32_t limit) {
  std::int32_t count = view_->ReadInt32(Layout::kInstanceCountOffset);
  while (count < limit) {
    const std::int32_t found =
        view_->CompareExchangeInt32(Layout::kInstanceCountOffset, count, count + 1);
    if (found == count) {
      view_->WriteInt32(Layout::kWindowHandleOffset, PackWindow(window));
      decrementOnExit_ = true;
      return true;
    }
    count = found;
  }
  return false;
}

void InstanceGuard::Release() {
  if (decrementOnExit_ && view_) {
    std::int32_t count = view_->ReadInt32(Layout::kInstanceCountOffset);
    for (;;) {
      const std::int32_t found =
          view_->CompareExchangeInt32(Layout::kInstanceCountOffset, count, count - 1);
      if (found == count) break;
      count = found;
    }
  }
  decrementOnExit_ = false;
  view_.reset();
  opened_.reset();
  created_.reset();
  mappingName_.clear();
}

}  // namespace kelvora::startup
