// Small services through which a tool takes part in the suite: lemmatiser switches, logging from
// the settings, the typing mode, and the start and end of the tool's services.
#pragma once

#include <cstdint>

namespace corvane {

// Whether the tool's lemmatiser list of the kind is switched on: kind 0 the low byte of its
// lemma-list settings, 1 the match list's switch byte, 2 the top byte of its stop-list settings;
// any other kind false.
bool LemmaMatchStopActive(int32_t kind, int32_t tool);

// The log file name from the settings; logging is on when the settings want it, the name is not
// empty and the file exists. Answers whether logging is on.
bool SetLoggingFromSettings();

// The typing mode of the menu: 0 when item 176 is checked, else 1 when 177 is, else 2.
int32_t CurrentTypingMode();

// The start of a tool's services, in the suite's order: the crash reporter (reporting into the
// program's folder), the settings bound as `tool` (the controller alone, with no controller
// window registered, resets them to the defaults), the log file name set again, no own window.
// Answers whether the settings were reset.
bool InitialiseToolServices(int32_t tool);
// The end, in reverse: logs it, forgets the own window in the settings (not for the controller)
// and closes it.
void FinaliseToolServices();

}  // namespace corvane
