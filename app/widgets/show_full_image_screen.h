#pragma once

#include <QWidget>

namespace vemora::toolkit {
class NetworkImageView;
}

// A picture from the network at full width, whole, scrolling when it is taller than the window; the
// top bar's back control closes the screen.
class ShowFullImageScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShowFullImageScreen(const QString &url, QWidget *parent = nullptr);

    vemora::toolkit::NetworkImageView *picture() const { return m_picture; }

private:
    vemora::toolkit::NetworkImageView *m_picture;
};
