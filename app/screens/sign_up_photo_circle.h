#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

class SvgIcon;

// The profile photo of the sign-up form: a circle in the primary colour with a camera while no photo
// is picked, the picked photo filling it afterwards.
class SignUpPhotoCircle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRadius = 60;

    explicit SignUpPhotoCircle(QWidget *parent = nullptr);

    void setPhoto(const QString &file);
    bool showsPhoto() const { return !m_photo.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_file;
    QPixmap m_photo;
    SvgIcon *m_camera;
};
