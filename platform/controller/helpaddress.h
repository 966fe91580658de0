// The suite's help pages: their address by context number, and opening one in the browser.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/result.h"

namespace corvane {

// The help address, ending in "/": the settings value "help-url" when set, else the help folder
// installed with the programs, "file://<prefix>/share/doc/corvane/help/" where the programs are
// in <prefix>/bin.
std::string CorvaneHelpURL();
void SetCorvaneHelpURL(std::string_view url);  // empty: back to the installed folder

// CorvaneHelpURL() + "index.html" + "?contextid=<n>".
std::string HelpURLForContext(int32_t n);

// Opens the address with xdg-open (found in PATH), the address its one argument; does not wait.
TStatus OpenHelpURL(const std::string& url);

}  // namespace corvane
