#pragma once

#include <QColor>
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

// A message bar's look along the bottom of the widget it is laid over, kept there as that widget is
// resized. It stands above a shown bar that its screen keeps along the bottom (keepClear), so that it
// takes only the clicks on itself and leaves that bar to the member. How long it shows is its owner's to
// decide.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(QWidget *area);

    // Marks `bottomBar` (a tab bar, say) as one that message bars never cover while it shows.
    static void keepClear(QWidget *bottomBar);

    // Shows `bar`'s text in its colours, above its siblings.
    void showBar(const MessageBar &bar);
    // The text showing now; empty while hidden.
    QString visibleText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class KeptClearWatch;

    void place();

    QLabel *m_label;
    QColor m_background;
};

} // namespace vemora::toolkit
