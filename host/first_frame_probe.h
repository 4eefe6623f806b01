#pragma once

class QWidget;

// For the start-up benchmark: with VEMORA_QUIT_AFTER_FIRST_FRAME set, the program prints how long after
// its start the window first painted and then quits.
void installFirstFrameProbe(QWidget *window);
