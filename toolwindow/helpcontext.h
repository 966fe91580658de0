// Help context numbers of widgets, as the help requests read them.
#pragma once

#include <cstdint>

class QWidget;

namespace corvane {

inline constexpr const char* kHelpContextProperty = "helpContext";
// Contexts up to this one are general; a better one is looked for.
inline constexpr int32_t kGeneralHelpContext = 1000;

void SetHelpContext(QWidget* widget, int32_t context);
// The widget's help context; 0 when it has none.
int32_t HelpContextOf(const QWidget* widget);

}  // namespace corvane
