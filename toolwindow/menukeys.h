// Stored menu shortcuts as Qt key sequences and back.
#pragma once

#include <QKeySequence>

#include "toolwindow/menushortcut.h"

namespace corvane {

// The key sequence of a stored shortcut; empty for 0 or a key without a name.
QKeySequence KeySequenceOfShortCut(TShortCut shortcut);
// The stored form of the sequence's first key; 0 when it is empty or its key has no stored code.
TShortCut ShortCutOfKeySequence(const QKeySequence& sequence);

}  // namespace corvane
