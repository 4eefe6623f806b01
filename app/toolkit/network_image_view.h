#pragma once

#include "app/toolkit/image_cache.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace vemora::toolkit {

// A picture from an address, through the shared image cache. While it loads the loading view shows,
// when it cannot be had the error view; with a placeholder size the view keeps that size throughout,
// otherwise a loaded picture asks for its own proportions.
class NetworkImageView : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };
    struct Corners {
        qreal topLeft = 0;
        qreal topRight = 0;
        qreal bottomLeft = 0;
        qreal bottomRight = 0;
    };

    explicit NetworkImageView(QWidget *parent = nullptr, ImageCache &cache = ImageCache::instance());

    void setUrl(const QString &url);
    QString url() const { return m_url; }
    void setFit(ImageFit fit);
    void setCircle(bool circle);
    void setCorners(Corners corners);
    // Views owned from now on, shown centred over the picture's place.
    void setLoadingView(QWidget *view);
    void setErrorView(QWidget *view);
    void setPlaceholderSize(QSize size);

    State state() const { return m_state; }
    QImage image() const { return m_image; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void stateChanged(State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> deliver(QPointer<NetworkImageView> view, quint64 ticket,
                                 QCoro::Task<QImage> loading);
    QSize box() const;
    void request();
    void setState(State state);
    void placeViews();
    QPainterPath clipPath() const;
    void paintPicture(QPainter &painter) const;

    ImageCache &m_cache;
    QString m_url;
    ImageFit m_fit = ImageFit::Cover;
    bool m_circle = false;
    Corners m_corners;
    QSize m_placeholderSize;
    QSize m_requestedBox;
    QPointer<QWidget> m_loadingView;
    QPointer<QWidget> m_errorView;
    QImage m_image;
    // The picture as last painted, and the image it was painted from.
    QPixmap m_drawn;
    qint64 m_drawnImage = 0;
    State m_state = State::Empty;
    quint64 m_ticket = 0;
};

} // namespace vemora::toolkit
