#pragma once

class QWidget;

// For the start-up benchmarks: with VEMORA_QUIT_AFTER_FIRST_FRAME set, the program prints how long after
// its start the window first painted and then quits. With VEMORA_FIRST_FRAME_OF naming a widget class
// as well, the frame counted is the first one that paints a widget of that class.
void installFirstFrameProbe(QWidget *window);
