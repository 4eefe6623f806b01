#pragma once

#include "app/toolkit/clock.h"
#include "app/toolkit/global_key.h"

#include <QColor>
#include <QQueue>
#include <QWidget>

#include <chrono>

class QLabel;

namespace vemora::toolkit {

struct MessageBar {
    QString text;
    QColor background = QColor(0xFF2884DF);
    QColor textColour = Qt::white;
    int textSize = 18;
    std::chrono::milliseconds duration = std::chrono::seconds(5);
};

// Shows message bars along the bottom of the widget it is laid over, one at a time, each for its own
// duration; bars shown meanwhile wait their turn in order. A bar stands above a shown bar that its screen
// keeps along the bottom (keepClear), so that it takes only the clicks on itself and leaves that bar
// to the member.
class Messenger : public QWidget {
    Q_OBJECT
public:
    Messenger(QWidget *area, GlobalKey<Messenger> *key = nullptr, Clock &clock = Clock::system());

    // Marks `bottomBar` (a tab bar, say) as one that message bars never cover while it shows.
    static void keepClear(QWidget *bottomBar);

    void showMessageBar(const MessageBar &bar);
    // Through the application-wide key; nothing happens while no messenger exists.
    static void showMessageBar(const GlobalKey<Messenger> &key, const MessageBar &bar);

    QString visibleText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class KeptClearWatch;

    void showNext();
    void place();

    Clock &m_clock;
    QQueue<MessageBar> m_queue;
    QLabel *m_label;
    QColor m_background;
    bool m_showing = false;
};

} // namespace vemora::toolkit
