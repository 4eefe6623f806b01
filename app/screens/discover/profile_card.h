#pragma once

#include "app/datas/user.h"
#include "app/helpers/app_helper.h"
#include "app/toolkit/context_widget.h"
#include "app/widgets/corner_shape.h"

#include <QMargins>
#include <QTimer>

class ElidedLabel;

namespace vemora::toolkit {
class NetworkImageView;
} // namespace vemora::toolkit

struct ProfileCardOptions {
    QMargins cardPadding{9, 9, 9, 9};
    CornerShape cardShape = CornerShape::card();
};

// One member's card in the member grids: the photo under a veil, the name and age, the place, and the
// distance from the signed-in member. A tap and a long press are told apart for the screen to route.
class ProfileCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    ProfileCard(QString pageLabel, User user, ProfileCardOptions options = {}, QWidget *parent = nullptr);

    const QString &pageLabel() const { return m_pageLabel; }
    const User &user() const { return m_user; }
    // The distance badge's text, whole kilometres followed by "km".
    QString distanceText() const;

signals:
    void tapped();
    void longPressed();

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Overlay;

    QRect cardRect() const;
    // The shadow, the card and, while the photo is not shown, the placeholder.
    void paintCard(QPainter &painter, bool photoShown);
    void placeLayers();

    QString m_pageLabel;
    User m_user;
    ProfileCardOptions m_options;
    AppHelper m_helper;
    vemora::toolkit::NetworkImageView *m_photo = nullptr;
    Overlay *m_overlay = nullptr;
    ElidedLabel *m_name = nullptr;
    ElidedLabel *m_place = nullptr;
    ElidedLabel *m_distance = nullptr;
    QTimer m_hold;
    bool m_pressed = false;
    bool m_held = false;
};
