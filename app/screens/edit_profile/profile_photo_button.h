#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vemora::toolkit {
class NetworkImageView;
}

// The member's photo in a circle on the primary colour, with a small round pencil badge at its lower
// right; pressing it changes the photo.
class ProfilePhotoButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRadius = 80;

    explicit ProfilePhotoButton(QColor primary, QWidget *parent = nullptr);

    void setPhotoLink(const QString &link);
    QString photoLink() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_primary;
    vemora::toolkit::NetworkImageView *m_photo;
    QWidget *m_badge;
};
