/*
 * Builds the texts and flags of the uninstaller's message boxes in English or Persian; showing
 * them is left to the caller. The public message functions choose a wording and an icon and hand
 * both to Box, which adds the caption, the reading direction and the language id. The closing
 * report takes a longer path: FinalMessage picks a table of phrases and SummaryText assembles it
 * with the figures and path lists of a RemovalSummary. Nothing is kept between calls, so the
 * functions can be called in any order.
 */
#include "uninstall/uninstall_messages.h"

#include <algorithm>
#include <utility>

#include "lib/integer_text.h"

namespace kelvora::uninstall {
namespace {

namespace mb = platform::mb;
using lib::Language;

// A long list would make a box taller than the screen: the first few paths, then a count.
constexpr std::size_t kPathsShown = 8;

// The caller passes only buttons and icon in `flags`; layout flags are added here, so a new
// message needs no Persian handling beyond its text. A language other than Persian gets the
// English form.
platform::MessageBoxRequest Box(platform::WindowHandle owner, Language language,
                                std::u16string text, std::uint32_t flags) {
  if (language == Language::kPersian) {
    return {.owner = owner,
            .text = std::move(text),
            .caption = UninstallerTitle(language),
            .flags = flags | mb::kRight | mb::kRtlReading,
            .languageId = lib::kPersianLanguageId};
  }
  return {.owner = owner,
          .text = std::move(text),
          .caption = UninstallerTitle(language),
          .flags = flags,
          .languageId = lib::kEnglishLanguageId};
}

// A heading, then one path a line (paths read left to right in both languages).
void AppendPaths(std::u16string& text, const std::u16string& heading,
                 const std::vector<std::u16string>& paths, const std::u16string& more) {
  // An empty list adds neither heading nor blank line, so SummaryText can pass every list without
  // testing it first.
  if (paths.empty()) return;
  text += u"\r\n\r\n" + heading;
  const std::size_t shown = std::min(paths.size(), kPathsShown);
  for (std::size_t at = 0; at < shown; ++at) text += u"\r\n" + paths[at];
  // With 11 paths, eight are listed and the last line reads "3 more"; with exactly eight there is
  // no such line. `more` brings its own leading space.
  if (paths.size() > shown) text += u"\r\n" + lib::DecimalText(paths.size() - shown) + more;
}

// Each path with the system's reason after it.
void AppendPaths(std::u16string& text, const std::u16string& heading,
                 const std::vector<LeftEntry>& entries, const std::u16string& more) {
  // All entries are turned into lines, even those beyond the limit, because the other overload
  // counts the remainder from the size of this list.
  std::vector<std::u16string> lines;
  lines.reserve(entries.size());
  for (const LeftEntry& entry : entries) lines.push_back(entry.path + u" (" + entry.reason + u")");
  AppendPaths(text, heading, lines, more);
}

// The phrases of one language. Both tables below name their fields in this order, as designated
// initializers require; a field left out would compile and silently give an empty phrase.
struct SummaryTexts {
  std::u16string removed;     // {product} {files} {folders} filled in below
  std::u16string incomplete;  // the same, when something could not be removed
  std::u16string atRestart;
  std::u16string notEmpty;
  std::u16string failed;
  std::u16string skipped;
  std::u16string registryLeft;
  std::u16string shared;
  std::u16string restart;
  std::u16string more;
};

// Puts the report together: the opening sentence, the path lists, then the closing notes, each
// part set off by a blank line. A part with nothing to tell is left out.
std::u16string SummaryText(const SummaryTexts& t, const std::u16string& productName,
                           const RemovalSummary& s) {
  // A copy, so filling in the fields leaves the shared table untouched. Skipped entries, folders
  // that are not empty and files awaiting the restart still get the "was removed" sentence.
  std::u16string text = s.Incomplete() ? t.incomplete : t.removed;
  // Replaces the first match only. The test for npos matters: replace() at that position would
  // throw std::out_of_range.
  const auto fill = [&text](std::u16string_view field, const std::u16string& value) {
    const std::size_t at = text.find(field);
    if (at != std::u16string::npos) text.replace(at, field.size(), value);
  };
  fill(u"{product}", productName);
  fill(u"{files}", lib::DecimalText(s.filesRemoved));
  fill(u"{folders}", lib::DecimalText(s.foldersRemoved));
  AppendPaths(text, t.atRestart, s.atRestart, t.more);
  AppendPaths(text, t.notEmpty, s.notEmpty, t.more);
  AppendPaths(text, t.failed, s.failed, t.more);
  AppendPaths(text, t.skipped, s.skipped, t.more);
  AppendPaths(text, t.registryLeft, s.registryLeft, t.more);
  if (s.systemFolderEntries > 0) text += u"\r\n\r\n" + t.shared;
  // Can appear with no list of waiting files above it, when only the uninstaller's own file waits
  // for the restart.
  if (s.RestartNeeded()) text += u"\r\n\r\n" + t.restart;
  return text;
}

const SummaryTexts kEnglishSummary = {
    .removed = u"{product} was removed: {files} file(s) and {folders} folder(s).",
    .incomplete =
        u"{product} was not removed completely: {files} file(s) and {folders} "
        u"folder(s) were removed.",
    .atRestart = u"In use, deleted when the computer restarts:",
    .notEmpty = u"Left in place, these folders hold files that setup did not install:",
    .failed = u"Could not be removed:",
    .skipped = u"Skipped, outside the places setup writes to (the list was changed or damaged):",
    .registryLeft = u"Registry entries that could not be removed:",
    .shared =
        u"The capture components in the system folder are shared with other programs "
        u"and stay.",
    .restart = u"Restart the computer to finish the removal.",
    .more = u" more",
};

// The field names in braces stay in Latin letters, exactly as SummaryText searches for them; their
// place in the sentence is free.
const SummaryTexts kPersianSummary = {
    .removed = u"{product} حذف شد: {files} پرونده و {folders} پوشه.",
    .incomplete = u"{product} به طور کامل حذف نشد: {files} پرونده و {folders} پوشه حذف شد.",
    .atRestart =
        u"در حال استفاده، با راه‌اندازی دوباره"
        u" رایانه حذف می‌شوند:",
    .notEmpty =
        u"این پوشه‌ها پرونده‌هایی دارند که"
        u" برنامه نصب نگذاشته است و باقی ماندند:",
    .failed = u"حذف نشدند:",
    .skipped =
        u"بیرون از جاهایی که برنامه نصب در آن‌ها"
        u" می‌نویسد، نادیده گرفته شدند (فهرست"
        u" تغییر کرده یا آسیب دیده است):",
    .registryLeft = u"مقادیر رجیستری که حذف نشدند:",
    .shared =
        u"اجزای ضبط در پوشه سیستم میان"
        u" برنامه‌ها مشترک‌اند و باقی می‌مانند.",
    .restart =
        u"برای پایان حذف، رایانه را دوباره"
        u" راه‌اندازی کنید.",
    .more = u" مورد دیگر",
};

}  // namespace

std::u16string UninstallerTitle(Language language) {
  return language == Language::kPersian ? u"حذف فرهنگ کلورا" : u"Kelvora Dictionary Uninstall";
}

// Run compares the answer with kIdYes, so this box needs the Yes and No buttons. An unattended run
// skips it.
platform::MessageBoxRequest ConfirmMessage(platform::WindowHandle owner, Language language,
                                           const std::u16string& productName) {
  std::u16string text =
      language == Language::kPersian
          ? u"آیا می‌خواهید «" + productName + u"» و همه اجزای آن را حذف کنید؟"
          : u"Do you want to remove " + productName + u" and all of its parts from this computer?";
  return Box(owner, language, std::move(text), mb::kYesNo | mb::kIconQuestion);
}

platform::MessageBoxRequest AlreadyRunningMessage(platform::WindowHandle owner, Language language) {
  return Box(owner, language,
             language == Language::kPersian
                 ? u"برنامه حذف هم‌اکنون در حال اجراست."
                 : u"The uninstaller is already running.",
             mb::kOk | mb::kIconError);
}

// The promise that nothing was removed holds because Run makes this test before it calls Remove.
platform::MessageBoxRequest ProductRunningMessage(platform::WindowHandle owner, Language language) {
  return Box(owner, language,
             language == Language::kPersian
                 ? u"فرهنگ کلورا در حال اجراست. آن را ببندید و دوباره امتحان کنید.\r\n\r\n"
                   u"چیزی حذف نشد."
                 : u"Kelvora Dictionary is running. Quit it and try again.\r\n\r\n"
                   u"Nothing was removed.",
             mb::kOk | mb::kIconError);
}

platform::MessageBoxRequest LimitedAccountMessage(platform::WindowHandle owner, Language language) {
  return Box(owner, language,
             language == Language::kPersian
                 ? u"حذف فرهنگ کلورا تنها با حساب مدیر ممکن است. با حساب مدیر وارد ویندوز"
                   u" شوید یا از مدیر رایانه بخواهید آن را حذف کند.\r\n\r\nچیزی حذف نشد."
                 : u"Kelvora Dictionary can be removed only under an administrator account. Log "
                   u"on with an administrator account, or ask your computer's administrator to "
                   u"remove it.\r\n\r\nNothing was removed.",
             mb::kOk | mb::kIconError);
}

// One text serves every case in which ReadList returns nothing; the log tells them apart. The
// list's name is written out in both languages, not taken from install::kFilesListName.
platform::MessageBoxRequest ListMissingMessage(platform::WindowHandle owner, Language language) {
  return Box(owner, language,
             language == Language::kPersian
                 ? u"فهرست پرونده‌های نصب‌شده (FList.txt)"
                   u" پیدا نشد، خوانا نیست یا خالی است."
                   u"\r\n\r\nچیزی حذف نشد."
                 : u"The list of installed files (FList.txt) is missing, unreadable or "
                   u"empty.\r\n\r\nNothing was removed.",
             mb::kOk | mb::kIconError);
}

platform::MessageBoxRequest FinalMessage(platform::WindowHandle owner, Language language,
                                         const std::u16string& productName,
                                         const RemovalSummary& summary) {
  const bool persian = language == Language::kPersian;
  // Decides the icon only. Files waiting for the restart and kept system components don't count
  // against it, but one folder in notEmpty brings the warning icon even though the text says the
  // product was removed.
  const bool clean = summary.notEmpty.empty() && !summary.Incomplete() && summary.skipped.empty();
  return Box(owner, language,
             SummaryText(persian ? kPersianSummary : kEnglishSummary, productName, summary),
             mb::kOk | (clean ? mb::kIconInformation : mb::kIconWarning));
}

}  // namespace kelvora::uninstall
