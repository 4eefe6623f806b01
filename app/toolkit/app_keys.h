#pragma once

#include "app/toolkit/global_key.h"
#include "app/toolkit/messenger.h"
#include "app/toolkit/navigator.h"

// The application's navigator and message-bar messenger, for code that has no context of its own. The
// root view sets them; they are empty until it has been built.
extern vemora::toolkit::GlobalKey<vemora::toolkit::Navigator> navigatorKey;
extern vemora::toolkit::GlobalKey<vemora::toolkit::Messenger> scaffoldMessengerKey;
