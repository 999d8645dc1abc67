/*
 * Makes the event in the session's Local namespace; on failure the error code is read first,
 * before building the message can overwrite it.
 */
#include "support/named_event.h"

#include "support/step_error.h"
#include "support/unique_token.h"

namespace kelvora::test_support {

NamedEvent::NamedEvent(std::source_location where)
    : name_(L"Local\\" + UniqueToken()), event_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str())) {
  if (!event_) {
    const DWORD error = GetLastError();
    throw StepError("cannot create the event " + Utf8(name_), error, where);
  }
}

}  // namespace kelvora::test_support
