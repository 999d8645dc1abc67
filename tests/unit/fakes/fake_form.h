#pragma once

// A form kept as data: each control's state starts as its spec says and changes as the code
// under test asks, so tests read the page exactly as a user would see it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/path_text.h"
#include "platform/application.h"
#include "platform/collation.h"
#include "platform/disk_space.h"
#include "platform/folder_dialog.h"
#include "platform/gui.h"
#include "platform/os_error.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/text_files.h"

namespace kelvora::fakes {

namespace gui = platform::gui;

class FakeForm : public gui::Form {
 public:
  struct Control {
    gui::ControlSpec spec;
    std::u16string text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool rtl = false;
    int progress = 0;
    int itemIndex = -1;
    std::vector<std::u16string> lines;
  };

  FakeForm(const gui::FormSpec& spec, gui::FormEvents& events) : spec_(spec), events_(events) {
    for (const auto& c : spec.controls) {
      controls_[c.id] = {.spec = c,
                         .text = c.text,
                         .visible = c.visible,
                         .enabled = c.enabled,
                         .checked = c.checked,
                         .rtl = c.rtlReading,
                         .itemIndex = c.itemIndex};
    }
  }

  const gui::FormSpec& Spec() const { return spec_; }
  const Control& At(int id) const { return controls_.at(id); }
  Control& At(int id) { return controls_.at(id); }
  bool shown = false;
  int modalResult = gui::kMrOk;
  int modalShows = 0;

  platform::WindowHandle Handle() const override { return 0x5150; }
  void SetText(int id, const std::u16string& text) override {
    At(id).text = text;
    // A new text puts an edit's caret at its start, as the edit control does.
    if (At(id).spec.kind == gui::Kind::kEdit) carets[id] = 0;
    if (At(id).spec.kind == gui::Kind::kEdit) events_.OnChange(id);
  }
  std::u16string Text(int id) const override { return At(id).text; }
  void SetVisible(int id, bool visible) override { At(id).visible = visible; }
  bool IsVisible(int id) const override { return At(id).visible; }
  void SetEnabled(int id, bool enabled) override { At(id).enabled = enabled; }
  bool IsEnabled(int id) const override { return At(id).enabled; }
  void SetChecked(int id, bool checked) override { At(id).checked = checked; }
  bool IsChecked(int id) const override { return At(id).checked; }
  void SetRtlReading(int id, bool rtl) override { At(id).rtl = rtl; }
  void Move(int id, int left, int top) override {
    At(id).spec.rect.left = left;
    At(id).spec.rect.top = top;
  }
  void SetProgress(int id, int position) override { At(id).progress = position; }
  void SetLines(int id, const std::vector<std::u16string>& lines) override { At(id).lines = lines; }
  int ItemIndex(int id) const override { return At(id).itemIndex; }
  // Focus, selection and caret as the user would see them in the fake window.
  int focused = 0;
  int selectedAll = 0;  // the control whose whole text was selected last
  std::map<int, int> carets;
  void SetFocus(int id) override { focused = id; }
  void SelectAll(int id) override { selectedAll = id; }
  int CaretPosition(int id) const override {
    const auto it = carets.find(id);
    return it == carets.end() ? static_cast<int>(At(id).text.size()) : it->second;
  }
  void SetCaretPosition(int id, int position) override { carets[id] = position; }
  void Repaint() override {}
  void Show() override { shown = true; }
  // The user's attempt to close the form (its close box, Alt+F4): whether the form lets it go.
  bool UserCloses() { return events_.OnCloseQuery(); }
  void Hide() override { shown = false; }
  int ShowModal() override {
    ++modalShows;
    return modalResult;
  }

 private:
  gui::FormSpec spec_;
  gui::FormEvents& events_;
  std::map<int, Control> controls_;
};

// An application whose forms are FakeForms; the test may adjust a form before it is shown
// through `prepare`.
class FakeGuiApplication : public platform::Application {
 public:
  std::u16string title;
  std::vector<FakeForm*> forms;
  std::function<void(FakeForm&)> prepare;
  bool failCreate = false;
  int runs = 0;

  platform::WindowHandle Handle() const override { return 0x1234; }
  void Initialize() override {}
  void SetTitle(const std::u16string& t) override { title = t; }
  std::u16string Title() const override { return title; }
  std::unique_ptr<gui::Form> CreateForm(const gui::FormSpec& spec,
                                        gui::FormEvents& events) override {
    if (failCreate) throw std::runtime_error("no window");
    auto form = std::make_unique<FakeForm>(spec, events);
    forms.push_back(form.get());
    if (prepare) prepare(*form);
    events.OnCreate();
    return form;
  }
  void Run() override { ++runs; }
  void ProcessMessages() override {}
  void Terminate() override { terminated = true; }
  bool Terminated() const override { return terminated; }
  bool terminated = false;
};

inline const platform::SystemFailure kAccessDenied = {5, u"Access is denied."};

// Registry keys under HKEY_LOCAL_MACHINE as path -> (value name -> string), their number values
// apart as path -> (value name -> number). Every step is noted in `calls`: "open <path>"
// (without creating), "create <path>", "write <path>|<name>" (a string or a number), "flush
// <path>", "close <path>"; keys held open are counted. These are the keys of the program's own
// view; on 64-bit Windows OtherView() holds the other width's, as a registry of its own.
class FakeRegistry : public platform::Registry {
 public:
  // A 32-bit Windows unless the test makes the other view: then a 32-bit program on 64-bit
  // Windows, or a 64-bit program when `ownView` is set to k64Bit.
  platform::RegistryView ownView = platform::RegistryView::k32Bit;
  std::map<std::u16string, std::map<std::u16string, std::u16string>> keys;
  std::map<std::u16string, std::map<std::u16string, std::uint32_t>> dwords;
  // Keys that can be neither opened nor created, as under a denying security descriptor.
  std::set<std::u16string> denied;
  // Value names whose writing fails.
  std::set<std::u16string> failingValues;
  std::vector<std::u16string> calls;
  int openKeys = 0;

  std::unique_ptr<platform::RegistryKey> OpenLocalMachineKey(const std::u16string& path) override {
    calls.push_back(u"open " + path);
    if (denied.contains(path) || !keys.contains(path)) return nullptr;
    return std::make_unique<Key>(*this, path, false);
  }
  std::unique_ptr<platform::RegistryKey> CreateLocalMachineKey(
      const std::u16string& path) override {
    calls.push_back(u"create " + path);
    if (denied.contains(path)) throw platform::OsError(5, u"Access is denied.");
    // Missing keys above it are made too, as the system does.
    for (std::size_t at = path.find(u'\\'); at != std::u16string::npos;
         at = path.find(u'\\', at + 1)) {
      keys.try_emplace(path.substr(0, at));
    }
    const bool created = keys.try_emplace(path).second;
    return std::make_unique<Key>(*this, path, created);
  }

  // The other width's view, made on first use: the system is 64-bit Windows from then on.
  FakeRegistry& OtherView() {
    if (!otherView_) {
      otherView_ = std::make_unique<FakeRegistry>();
      otherView_->ownView = ownView == platform::RegistryView::k64Bit
                                ? platform::RegistryView::k32Bit
                                : platform::RegistryView::k64Bit;
    }
    return *otherView_;
  }
  std::vector<platform::RegistryView> Views() const override {
    if (!otherView_) return {ownView};
    return {ownView, otherView_->ownView};
  }
  std::unique_ptr<platform::RegistryKey> OpenLocalMachineKeyIn(
      platform::RegistryView view, const std::u16string& path) override {
    if (view == ownView) return OpenLocalMachineKey(path);
    if (otherView_ && view == otherView_->ownView) return otherView_->OpenLocalMachineKey(path);
    return nullptr;
  }

 private:
  std::unique_ptr<FakeRegistry> otherView_;

  class Key : public platform::RegistryKey {
   public:
    Key(FakeRegistry& owner, std::u16string path, bool changed)
        : owner_(owner), path_(std::move(path)), changed_(changed) {
      ++owner_.openKeys;
    }
    ~Key() override {
      if (changed_) owner_.calls.push_back(u"flush " + path_);
      owner_.calls.push_back(u"close " + path_);
      --owner_.openKeys;
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    std::u16string ReadString(const std::u16string& name) const override {
      const auto& values = owner_.keys[path_];
      const auto it = values.find(name);
      return it == values.end() ? std::u16string() : it->second;
    }
    void WriteString(const std::u16string& name, const std::u16string& value) override {
      owner_.calls.push_back(u"write " + path_ + u"|" + name);
      if (owner_.failingValues.contains(name)) throw platform::OsError(5, u"Access is denied.");
      owner_.dwords[path_].erase(name);
      owner_.keys[path_][name] = value;
      changed_ = true;
    }
    void WriteDword(const std::u16string& name, std::uint32_t value) override {
      owner_.calls.push_back(u"write " + path_ + u"|" + name);
      if (owner_.failingValues.contains(name)) throw platform::OsError(5, u"Access is denied.");
      owner_.keys[path_].erase(name);
      owner_.dwords[path_][name] = value;
      changed_ = true;
    }
    std::unique_ptr<platform::RegistryKey> CreateSubkey(const std::u16string& name) override {
      const bool existed = owner_.keys.contains(path_ + u"\\" + name);
      auto subkey = owner_.CreateLocalMachineKey(path_ + u"\\" + name);
      changed_ = changed_ || !existed;
      return subkey;
    }
    std::vector<std::u16string> SubkeyNames() const override {
      std::vector<std::u16string> names;
      const std::u16string prefix = path_ + u"\\";
      for (const auto& [path, values] : owner_.keys) {
        if (path.starts_with(prefix) && path.find(u'\\', prefix.size()) == std::u16string::npos) {
          names.push_back(path.substr(prefix.size()));
        }
      }
      return names;
    }
    bool IsEmpty() const override {
      return owner_.keys[path_].empty() && owner_.dwords[path_].empty() && SubkeyNames().empty();
    }
    bool DeleteValue(const std::u16string& name) override {
      owner_.calls.push_back(u"delete " + path_ + u"|" + name);
      if (owner_.failingValues.contains(name)) return Refused(kAccessDenied);
      const bool erased = owner_.keys[path_].erase(name) + owner_.dwords[path_].erase(name) == 1;
      changed_ = erased || changed_;
      return true;
    }
    // Deleted with its values; one with subkeys stays, as the system keeps it.
    bool DeleteSubkey(const std::u16string& name) override {
      const std::u16string path = path_ + u"\\" + name;
      owner_.calls.push_back(u"delete key " + path);
      if (owner_.denied.contains(path)) return Refused(kAccessDenied);
      const auto below = owner_.keys.lower_bound(path + u"\\");
      // The system refuses a key with subkeys as it refuses access.
      if (below != owner_.keys.end() && below->first.starts_with(path + u"\\")) {
        return Refused(kAccessDenied);
      }
      owner_.dwords.erase(path);
      changed_ = owner_.keys.erase(path) == 1 || changed_;
      return true;
    }

    platform::SystemFailure LastFailure() const override { return lastFailure_; }

   private:
    bool Refused(const platform::SystemFailure& failure) {
      lastFailure_ = failure;
      return false;
    }

    FakeRegistry& owner_;
    std::u16string path_;
    bool changed_;
    platform::SystemFailure lastFailure_;
  };
};

class FakeSecurity : public platform::Security {
 public:
  bool administrator = true;
  bool localSystem = false;
  bool IsAdministrator() const override { return administrator; }
  bool IsLocalSystem() const override { return localSystem; }
};

class FakeDiskSpace : public platform::DiskSpace {
 public:
  std::map<std::u16string, std::int64_t> freeBytes;  // by root; "" is the current drive
  mutable std::vector<std::u16string> asked;
  std::optional<std::int64_t> FreeBytesAvailable(const std::u16string& root) const override {
    asked.push_back(root);
    const auto it = freeBytes.find(root);
    if (it == freeBytes.end()) return std::nullopt;
    return it->second;
  }
};

// Files as bytes by path; ANSI text decoded as Windows-1252 would be for the bytes the tests
// use (ASCII, and 0xE9 for e-acute).
class FakeTextFiles : public platform::TextFiles {
 public:
  std::map<std::u16string, std::string> files;
  std::optional<std::string> ReadAllBytes(const std::u16string& path) const override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::u16string DecodeAnsi(std::string_view bytes) const override {
    std::u16string text;
    for (const char c : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
  }
  // Writes land in `files`; a path in `unwritable` raises the file error instead.
  std::set<std::u16string> unwritable;
  void WriteAllBytes(const std::u16string& path, std::string_view bytes) override {
    if (unwritable.contains(path)) {
      throw platform::FileError::CannotCreate(path, u"Access is denied.");
    }
    files[path] = std::string(bytes);
  }
  // The code page of the fake is ASCII: everything else becomes '?'.
  std::string EncodeAnsi(const std::u16string& text) const override {
    std::string bytes;
    for (const char16_t c : text) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return bytes;
  }
};

// The folder dialog answering with a chosen folder, or cancelled when `answer` is empty.
class FakeFolderDialog : public platform::FolderDialog {
 public:
  std::optional<std::u16string> answer;
  std::vector<platform::FolderDialogRequest> requests;
  std::optional<std::u16string> ChooseFolder(
      const platform::FolderDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
};

class AsciiCollation : public platform::Collation {
 public:
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    const std::u16string ua = lib::AsciiUpper(a);
    const std::u16string ub = lib::AsciiUpper(b);
    return ua < ub ? -1 : (ua == ub ? 0 : 1);
  }
  // The upper-case code units, most significant byte first.
  std::string SortKey(std::u16string_view text) const override {
    std::string key;
    for (const char16_t unit : lib::AsciiUpper(text)) {
      key.push_back(static_cast<char>(unit >> 8));
      key.push_back(static_cast<char>(unit & 0xFF));
    }
    return key;
  }
};

}  // namespace kelvora::fakes
