#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fakes/fake_form.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"
#include "install/installation.h"
#include "wizard/main_form.h"
#include "wizard/main_form_layout.h"

namespace kelvora::wizard {

// The installation that step 3 hands over to: it notes what the wizard handed over, then does
// what the test asks of it (by default it stops, as an installation that failed would).
class RecordingInstallation : public install::Installation {
 public:
  int runs = 0;
  std::u16string installDir;
  std::optional<install::InstallationRequest> request;
  const install::InstalledFiles* listHandedOver = nullptr;
  std::function<install::InstallationOutcome(install::InstallationView&,
                                             std::unique_ptr<install::InstalledFiles>&)>
      work;
  install::InstallationOutcome Run(const install::InstallationRequest& handedOver,
                                   install::InstallationView& view,
                                   std::unique_ptr<install::InstalledFiles>& list) override {
    ++runs;
    request = handedOver;
    installDir = handedOver.installDir;
    listHandedOver = list.get();
    if (work) return work(view, list);
    return install::InstallationOutcome::kStopped;
  }
};

// A payload folder with both licence files, a computer whose program-files folder is
// C:\Program Files on a Windows drive c with 2 GiB free, and an administrator.
class WizardComputer {
 public:
  WizardComputer() {
    state.SetupDir = u"C:\\Payload\\";
    state.AppName = u"Kelvora Dictionary";
    state.SetupLang = lib::Language::kEnglish;
    shell.specialFolders[platform::csidl::kProgramFiles] = u"C:\\Program Files";
    shell.windowsDirectory = u"c:\\windows";
    disks.freeBytes[u"C:\\"] = 2048LL * 1024 * 1024;
    textFiles.files[u"C:\\Payload\\la_en.txt"] = "Terms\r\nLine two\r\n";
    textFiles.files[u"C:\\Payload\\la_fa.txt"] =
        std::string("\xFF\xFE\x46\x06\x0D\x00\x0A\x00\x2F\x06", 10);
  }

  fakes::FakeForm& Create() {
    form = std::make_unique<MainForm>(services, state, choices);
    form->Create();
    return *application.forms.back();
  }

  fakes::Journal journal;
  fakes::FakeGuiApplication application;
  fakes::FakeMessageBoxes boxes{journal};
  fakes::FakeShell shell;
  fakes::FakeSecurity security;
  fakes::FakeDiskSpace disks;
  fakes::FakeTextFiles textFiles;
  fakes::AsciiCollation collation;
  fakes::FakeFileSystem files{journal};
  fakes::FakeRegistry registry;
  fakes::FakeLauncher launcher{journal};
  fakes::FakeFolderDialog folderDialog;
  RecordingInstallation installation;
  WizardServices services{.application = application,
                          .boxes = boxes,
                          .shell = shell,
                          .security = security,
                          .disks = disks,
                          .textFiles = textFiles,
                          .collation = collation,
                          .files = files,
                          .registry = registry,
                          .launcher = launcher,
                          .folderDialog = folderDialog,
                          .installation = installation,
                          .footerLine = u"(c) K",
                          .sponsorHost = u"www.k.example"};
  lib::SetupState state;
  OptionsChoices choices;  // what the command line chose for the options page
  std::unique_ptr<MainForm> form;
};

// The wizard on the options page, entered with the box ticked; the Windows drive C has
// 2 GiB free and the product needs 600 megabytes.
class OptionsPage : public WizardComputer {
 public:
  OptionsPage() {
    state.ReqFreeSpace = 600;
    state.LinkExe = u"Kelvora.exe";
    files.directories.insert(u"C:\\");
    files.directories.insert(u"C:\\PROGRAM FILES\\");
  }
  fakes::FakeForm& Open() {
    fakes::FakeForm& view = Create();
    form->OnClick(kNextBtn);
    view.SetChecked(kLicCB, true);
    form->OnClick(kLicCB);
    form->OnClick(kNextBtn);
    return view;
  }
  // The user types the text into the folder field.
  void Type(fakes::FakeForm& view, const std::u16string& text) {
    view.SetText(kSetupPath, text);
    view.carets[kSetupPath] = static_cast<int>(text.size());
  }
};

}  // namespace kelvora::wizard
