#pragma once

class QWidget;

// Starts the held member's account check without waiting for it; whichever outcome it reports
// replaces every route of the navigator above `context` on the next turn: the blocked-account screen,
// the home shell, sign-in (the member document is gone) or the location step.
void startAccountCheck(QWidget *context);
