/*
 * Defines the two application-wide keys declared in the header.
 */
#include "app/toolkit/app_keys.h"

vemora::toolkit::GlobalKey<vemora::toolkit::Navigator> navigatorKey;
vemora::toolkit::GlobalKey<vemora::toolkit::Messenger> scaffoldMessengerKey;
