#pragma once

// The shell as a table of folders, with link objects that record each step into one journal.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"
#include "platform/shell.h"

namespace kelvora::fakes {

class FakeShell : public platform::Shell {
 public:
  // Folders the fake knows; any other reads as empty, like one outside the file system.
  std::map<int, std::u16string> specialFolders;
  std::u16string systemDirectory = u"C:\\windows\\system32";
  std::u16string windowsDirectory = u"C:\\windows";
  bool failCreateLink = false;
  // Every step, in order: "special folder 25", "create link", "arguments -q", "save C:\x.lnk".
  mutable std::vector<std::u16string> steps;

  std::u16string SpecialFolderPath(int csidl) const override {
    const std::string number = std::to_string(csidl);
    steps.push_back(u"special folder " + std::u16string(number.begin(), number.end()));
    const auto it = specialFolders.find(csidl);
    return it == specialFolders.end() ? std::u16string() : it->second;
  }
  std::u16string SystemDirectory() const override { return systemDirectory; }
  std::u16string WindowsDirectory() const override { return windowsDirectory; }
  std::unique_ptr<platform::ShellLink> CreateShellLink() override {
    if (failCreateLink) {
      throw platform::OsError(0x80040154u, u"Class not registered, ClassID: {00021401-...}");
    }
    steps.push_back(u"create link");
    return std::make_unique<Link>(steps);
  }

  // The text of the last step of that kind ("save ", "working folder "); nothing when none.
  std::optional<std::u16string> Last(std::u16string_view kind) const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->starts_with(kind)) return it->substr(kind.size());
    }
    return std::nullopt;
  }

 private:
  class Link : public platform::ShellLink {
   public:
    explicit Link(std::vector<std::u16string>& steps) : steps_(steps) {}
    void SetArguments(const std::u16string& text) override { Record(u"arguments ", text); }
    void SetDescription(const std::u16string& text) override { Record(u"description ", text); }
    void SetPath(const std::u16string& text) override { Record(u"path ", text); }
    void SetWorkingDirectory(const std::u16string& text) override {
      Record(u"working folder ", text);
    }
    void Save(const std::u16string& text) override { Record(u"save ", text); }

   private:
    void Record(std::u16string_view kind, const std::u16string& text) {
      steps_.push_back(std::u16string(kind) + text);
    }
    std::vector<std::u16string>& steps_;
  };
};

}  // namespace kelvora::fakes
