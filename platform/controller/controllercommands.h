// What a tool does with the messages the controller sends it: each code goes to its callback;
// the stop requests also set the global stop state.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/controller/controllermessages.h"

namespace corvane {

// Every callback may be empty.
struct TControllerCallbacks {
  std::function<void()> settings_changed;                       // 233, after the logging switches are read again
  std::function<void(int32_t kind, bool load)> lemma_list;      // 234..241: kinds 0..3, even codes load, odd ones clear
  std::function<void()> open_handed_file;                       // 613
  std::function<void()> done;                                   // 701
  std::function<void()> style_changed;                          // 703
  std::function<void()> chosen_texts_changed;                   // 1241
  std::function<void(uint8_t state)> stop_requested;            // 6120..6122, after the stop state is set
  std::function<void()> end_program;                            // 1350, and 6122 after its stop
  std::function<void(const TControllerFrame& frame)> other;     // any other message or code
};

// Acts on one message: for 1025, by its code (6120, 6121, 6122 set the stop state to 1, 2, 3 and
// log it with the time); anything else goes to `other`. Answers the code of a 1025, else 0.
uint16_t DispatchControllerMessage(const TControllerFrame& frame, const TControllerCallbacks& callbacks);

}  // namespace corvane
