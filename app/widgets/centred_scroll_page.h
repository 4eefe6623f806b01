#pragma once

class QScrollArea;
class QWidget;

// `column` centred on the page, scrolling when the window is shorter than it; the splash and the
// update notice stand on such a page.
QScrollArea *centredScrollPage(QWidget *column);
