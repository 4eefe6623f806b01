#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace vemora::toolkit {
class NetworkImageView;
}

// One of the nine gallery slots: its stored picture filling it, or the camera placeholder at its own
// size, and a round badge at its lower right, a plus for an empty slot and a cross for a filled one.
// A tap on the card adds or replaces the picture; a tap on the badge adds one, or deletes the slot's.
class GalleryImageCard : public QWidget {
    Q_OBJECT
public:
    GalleryImageCard(int slotIndex, QColor primary, QWidget *parent = nullptr);

    int slotIndex() const { return m_slotIndex; }
    const std::optional<QString> &imageLink() const { return m_imageLink; }
    void setImageLink(std::optional<QString> link);
    QAbstractButton *badge() const { return m_badge; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

signals:
    // Add a picture to an empty slot, or replace the slot's.
    void selectRequested(int slotIndex, const std::optional<QString> &imageLink);
    void deleteRequested(int slotIndex, const QString &imageLink);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void badgeTapped();

    int m_slotIndex;
    QColor m_primary;
    std::optional<QString> m_imageLink;
    QPixmap m_placeholder;
    vemora::toolkit::NetworkImageView *m_picture;
    QAbstractButton *m_badge;
};
