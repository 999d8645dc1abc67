#pragma once

#include "uninstall/removal_view.h"

namespace kelvora::uninstall {

// The removal view of a very silent run (/VERYSILENT): nothing is shown. Such a run shows no
// box either, so none needs an owner.
class HiddenRemovalView final : public RemovalView {
 public:
  void Open(lib::Language /*language*/) override {}
  void SetProgress(int /*percent*/) override {}
  void Close() override {}
  platform::WindowHandle MessageOwner() const override { return platform::kNoWindow; }
};

}  // namespace kelvora::uninstall
