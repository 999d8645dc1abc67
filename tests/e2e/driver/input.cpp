/*
 * Drives windows by two routes. PressButton, PostKey, PostText and MinimizeAsTaskbar post messages
 * to a given window and return before its program has acted, so a caller must wait for the effect.
 * SendKey and SendKeyChord name no window and go through SendInput, so the right window must have
 * the focus first.
 */
#include "driver/input.h"

#include <vector>

#include "driver/driver_error.h"

namespace kelvora::e2e {
namespace {

// lParam of a key message: repeat count 1 and the key's scan code; a release also carries
// the "previous state down" and "transition" bits.
LPARAM KeyData(WORD virtualKey, bool release) {
  const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  // The scan code starts at bit 16, above the repeat count: scan code 0x1C gives 0x001C0001 for a
  // press and 0xC01C0001 for a release.
  LPARAM data = 1 | static_cast<LPARAM>(scanCode << 16);
  if (release) data |= static_cast<LPARAM>(0xC0000000U);
  return data;
}

INPUT KeyInput(WORD virtualKey, bool release) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  return input;
}

// One call: the system queues the whole sequence without another program's input between.
void SendKeyInputs(std::vector<INPUT> inputs) {
  // SendInput answers how many events it queued; a partly taken sequence counts as failure too.
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
    ThrowLastError("the system took no keyboard input");
  }
}

}  // namespace

void PressButton(const Window& button) { PostMessageW(button.Handle(), BM_CLICK, 0, 0); }

bool PressDialogButton(const Window& dialog, int id) {
  const std::optional<Window> button = dialog.Child(id);
  if (!button) return false;
  PressButton(*button);
  // True means the button was found, not that the dialog has handled the click.
  return true;
}

void PostKey(const Window& target, WORD virtualKey) {
  PostMessageW(target.Handle(), WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
  PostMessageW(target.Handle(), WM_KEYUP, virtualKey, KeyData(virtualKey, true));
}

void PostText(const Window& target, std::wstring_view text) {
  for (const wchar_t unit : text) PostMessageW(target.Handle(), WM_CHAR, unit, 1);
}

void SendKey(WORD virtualKey) {
  SendKeyInputs({KeyInput(virtualKey, false), KeyInput(virtualKey, true)});
}

void SendKeyChord(WORD heldKey, WORD virtualKey) {
  // The held key goes down first and up last, so both events of the other key fall within its
  // hold.
  SendKeyInputs({KeyInput(heldKey, false), KeyInput(virtualKey, false), KeyInput(virtualKey, true),
                 KeyInput(heldKey, true)});
}

bool BringToForeground(const Window& window, Duration timeout) {
  SetForegroundWindow(window.Handle());
  return WaitUntil([&] { return GetForegroundWindow() == window.Handle(); }, timeout);
}

void MinimizeAsTaskbar(const Window& window) {
  PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void MinimizeDirectly(const Window& window) { ShowWindowAsync(window.Handle(), SW_MINIMIZE); }

}  // namespace kelvora::e2e
