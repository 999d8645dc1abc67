/*
 * Puts a log in front of another message-box service: the box's text is logged first, then an
 * unattended run gets a computed answer while an attended one shows the box and logs what was
 * pressed.
 */
#include "lib/logged_message_boxes.h"

namespace kelvora::lib {
namespace {

constexpr std::uint32_t kButtonsMask = 0xF;

const char16_t* AnswerName(int answer) {
  switch (answer) {
    case platform::kIdOk:
      return u"OK";
    case platform::kIdYes:
      return u"Yes";
    case platform::kIdNo:
      return u"No";
    case platform::kBoxNotShown:
      return u"the box could not be shown";
    default:
      return u"another button";
  }
}

}  // namespace

int ClosedBoxAnswer(const platform::MessageBoxRequest& request) {
  // The low four bits hold one button-set value, so they are compared whole; icon and other higher
  // flags do not disturb the test.
  return (request.flags & kButtonsMask) == platform::mb::kYesNo ? platform::kIdNo : platform::kIdOk;
}

int LoggedMessageBoxes::Show(const platform::MessageBoxRequest& request) {
  log_.Write(u"Message box \"" + request.caption + u"\": " + request.text);
  if (unattended_) return ClosedBoxAnswer(request);
  const int answer = boxes_.Show(request);
  log_.Write(std::u16string(u"Message box answered: ") + AnswerName(answer));
  return answer;
}

}  // namespace kelvora::lib
