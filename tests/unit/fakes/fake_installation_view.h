#pragma once

// The wizard window as the installation sees it, kept as data: the bars' positions, and every
// call in the order it came, so that tests read what the user would have watched.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "install/installation.h"
#include "install/payload_extraction.h"
#include "platform/clock.h"

namespace kelvora::fakes {

// Time for the extraction's pumps: `now` moves by `step` at every reading (a frame by default,
// so that every progress event pumps) and when a test moves it.
class FakeClock : public platform::Clock {
 public:
  std::uint64_t Milliseconds() const override {
    const std::uint64_t reading = now;
    now += step;
    return reading;
  }
  mutable std::uint64_t now = 1000;
  std::uint64_t step = install::kPumpIntervalMilliseconds;
};

class FakeInstallationView : public install::InstallationView {
 public:
  static constexpr platform::WindowHandle kOwner = 0x5150;

  FakeInstallationView() = default;
  // Also notes every call in a journal that other fakes share, for the order across them.
  explicit FakeInstallationView(std::vector<std::string>& journal) : journal_(&journal) {}

  std::vector<std::string> calls;
  std::map<install::ProgressBar, int> bars;
  bool terminationRequested = false;

  void ShowProgressView() override { Note("progress view"); }
  void SetProgress(install::ProgressBar bar, int percent) override {
    bars[bar] = percent;
    Note(std::string(bar == install::ProgressBar::kFile ? "file " : "main ") +
         std::to_string(percent));
  }
  void Repaint() override { Note("repaint"); }
  void ProcessMessages() override { Note("pump"); }
  platform::WindowHandle MessageOwner() const override { return kOwner; }
  void ShowFinishView() override { Note("finish view"); }
  void RequestTermination() override {
    terminationRequested = true;
    Note("terminate");
  }

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (journal_ != nullptr) journal_->push_back(call);
  }
  std::vector<std::string>* journal_ = nullptr;
};

}  // namespace kelvora::fakes
