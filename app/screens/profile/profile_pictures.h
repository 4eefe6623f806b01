#pragma once

#include <QSize>
#include <QStringList>
#include <QWidget>

namespace vemora::toolkit {
class NetworkImageView;
class PageView;
struct Theme;
} // namespace vemora::toolkit

// The square pager over a member's pictures, with its dots and, when one is given, the heart button
// in its bottom right corner. In a tall window it spans the whole width from the top edge with square
// corners; otherwise it is a rounded card of its own, a little below the top.
class ProfilePictures : public QWidget {
    Q_OBJECT
public:
    // Height ÷ width above this makes a window tall.
    static constexpr double kTallRatio = 1.2;
    static constexpr int kCardSide = 420;
    static constexpr int kCardTop = 40;

    ProfilePictures(const QStringList &links, int currentIndex, const vemora::toolkit::Theme &theme,
                    QWidget *parent = nullptr);

    // Sizes the area for a window of `window` whose content is `availableWidth` wide; in a tall window
    // the top corners follow those of the window, `windowRadius`.
    void fitTo(QSize window, int availableWidth, qreal windowRadius);
    // Lays `button` (taken over) on the bottom right corner in place of the one before; none when null.
    void setHeartButton(QWidget *button);
    vemora::toolkit::PageView *pager() const { return m_pager; }

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    vemora::toolkit::NetworkImageView *picture(const QString &link);
    void place();

    vemora::toolkit::PageView *m_pager;
    QList<vemora::toolkit::NetworkImageView *> m_pictures;
    QWidget *m_heart = nullptr;
    int m_top = 0;
};
