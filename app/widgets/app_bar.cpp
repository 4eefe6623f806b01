/*
 * Builds the top bar as one row: the back button, the title taking the spare width, and an action
 * layout at the right. Colours come from the theme's style sheet through the object names TopBar,
 * TopBarTitle and TopBarButton. The back button starts hidden; each showEvent redraws its arrow in
 * the theme's icon colour and shows it only when a callback was given or the bar's route has a
 * page below it. A click runs the callback, or otherwise closes the bar's own route.
 */
#include "app/widgets/app_bar.h"

#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/own_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace vemora::toolkit;

namespace {

// Drawn at 24 times the ratio with that ratio set, so it stays sharp: at ratio 2 the pixmap is 48
// by 48 pixels and lays out as 24 by 24. Coordinates are in the 24-unit box: a shaft from x 4 to
// 20 and a head meeting it at (4, 12).
QPixmap backArrow(const QColor &colour, qreal ratio) {
    QPixmap pixmap(QSize(24, 24) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(4, 12), QPointF(20, 12));
    painter.drawPolyline(QPolygonF({{11, 5}, {4, 12}, {11, 19}}));
    return pixmap;
}

// Whether the route holding `view` has another page below it.
bool hasPageBelow(const QWidget *view) {
    // A bar outside any route or navigator gives false; index 0 is the lowest page, so only a
    // higher index has one below.
    auto *route = nearestAncestor<Route>(view);
    auto *navigator = route ? nearestAncestor<Navigator>(route) : nullptr;
    return navigator && navigator->indexOf(route) > 0;
}

} // namespace

AppBar::AppBar(const QString &title, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_back(new QToolButton)
    , m_title(new QLabel(title))
    , m_actions(new QHBoxLayout) {
    setObjectName(QStringLiteral("TopBar"));
    // Without this attribute the style sheet's background for #TopBar would not paint on a plain
    // QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    m_back->setObjectName(QStringLiteral("TopBarButton"));
    m_back->setToolTip(tr("Back"));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(48, 48);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_onBack)
            m_onBack();
        else
            closeOwnRoute(this);
    });
    row->addWidget(m_back);
    m_title->setObjectName(QStringLiteral("TopBarTitle"));
    // Titles can be a member's name or a stored room name.
    m_title->setTextFormat(Qt::PlainText);
    row->addSpacing(12);
    row->addWidget(m_title, 1);
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

void AppBar::setTitle(const QString &title) {
    m_title->setText(title);
}

void AppBar::addAction(QWidget *action) {
    m_actions->addWidget(action);
}

// The theme and the route are only found once the bar stands in the view tree, and the ratio read
// here matches the screen it shows on.
void AppBar::showEvent(QShowEvent *) {
    m_back->setIcon(backArrow(Theme::of(this).topBarIcon, devicePixelRatioF()));
    m_back->setVisible(m_onBack || hasPageBelow(this));
}
