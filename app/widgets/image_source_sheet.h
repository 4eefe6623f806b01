#pragma once

#include "app/widgets/image_picker.h"

#include "app/toolkit/context_widget.h"
#include <QCoroTask>

#include <functional>

class QLabel;
class QPushButton;

// The bottom sheet that asks where a picture comes from: the picture library or the camera. It hands
// each picked picture to `onImage` and stays open; the caller decides when to close it.
class ImageSourceSheet : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ImageSourceSheet(std::function<void(const QString &file)> onImage, QWidget *parent = nullptr);

    void selectedImage(const QString &file);

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> pick(ImageSource source);
    void closeSheet();

    std::function<void(const QString &file)> m_onImage;
    ImagePicker m_picker;
    QLabel *m_title;
    QPushButton *m_close;
    QPushButton *m_gallery;
    QPushButton *m_camera;
};
