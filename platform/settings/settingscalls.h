// Every call of the shared settings, for code that wants them all.
#pragma once

#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingsrecords.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
