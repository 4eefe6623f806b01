/*
 * Builds the profile tab's statistics card: four tappable rows, for likes, visits, dislikes and
 * blocks, with counters on the last three. Each row opens its list screen, and openList() waits
 * for that screen to close before renewing the card. The counters come from UserModel's record,
 * drawn by draw() on build, on every UserModel::changed and after each renewal. Renewal replaces
 * the UserDocumentFollower, which follows the member's document into the model.
 */
#include "app/screens/profile_tab/profile_statistics_card.h"

#include "app/dialogs/report_icons.h"
#include "app/models/user_model.h"
#include "app/screens/member_lists/member_list_screens.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/corner_shape.h"
#include "app/widgets/pressed_tint.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// A row of the card that the member taps: icon, label and, for three of them, the counter.
class StatisticsRow final : public QAbstractButton {
public:
    StatisticsRow(QWidget *icon, const QString &label, QWidget *counter, const QColor &labelColour) {
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(16);
        auto *iconBox = new QWidget;
        iconBox->setFixedWidth(32);
        auto *centre = new QHBoxLayout(iconBox);
        centre->setContentsMargins(0, 0, 0, 0);
        // The 32 px box centres icons of different sizes so all labels start at the same x.
        centre->addWidget(icon, 0, Qt::AlignCenter);
        line->addWidget(iconBox);
        QLabel *title = styledText(label, 16, QFont::Medium, labelColour);
        title->setWordWrap(true);
        line->addWidget(title, 1);
        if (counter)
            line->addWidget(counter, 0, Qt::AlignVCenter);
        // Keeps each row at least 54 px high even when its label is a single short line.
        setMinimumHeight(54);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override { paintPressedTint(this, Theme::of(this).primary, 6, 8); }
};

// The number in a circle of the primary colour that grows with it.
class CounterDisc final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::of(this).primary);
        // A radius of half the height makes round ends: a circle when square, a pill when wider.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // The painter is ended before the label draws its text on top of the filled shape.
        painter.end();
        QLabel::paintEvent(event);
    }
};

QLabel *pixmapIcon(const QPixmap &pixmap) {
    auto *icon = new QLabel;
    icon->setPixmap(pixmap);
    return icon;
}

} // namespace

ProfileStatisticsCard::ProfileStatisticsCard(QWidget *parent)
    : ContextWidget(parent) {
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

void ProfileStatisticsCard::build() {
    const Theme &look = theme();
    // An invalid theme colour falls back to black at alpha 222.
    const QColor labelColour = look.onSurface.isValid() ? look.onSurface : QColor(0, 0, 0, 222);
    const User &member = Provider::of<UserModel>(this).user();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);

    const auto svg = [&](const char *name, int side) -> QWidget * {
        return new SvgIcon(QString::fromLatin1(name),
                           {.width = side, .height = side, .colour = look.primary});
    };
    const auto addRow = [&](QWidget *icon, const char *label, QLabel *counter,
                            std::function<QWidget *()> makeList) {
        // Dividers go only between rows: the first row finds the column empty and gets none.
        if (column->count() > 0) {
            auto *line = new QFrame;
            line->setFixedHeight(1);
            line->setStyleSheet(
                QStringLiteral("background: %1;").arg(look.onSurfaceAt(0.12).name(QColor::HexArgb)));
            column->addWidget(line);
        }
        if (counter)
            counter->setObjectName(QStringLiteral("counter_") + QString::fromLatin1(label));
        auto *row = new StatisticsRow(icon, text(label), counter, labelColour);
        connect(row, &QAbstractButton::clicked, this,
                [this, makeList = std::move(makeList)] { unawaited(openList(makeList)); });
        column->addWidget(row);
    };
    // The counters are made before the rows and before draw() can first run, since draw() writes
    // into all three.
    m_visits = _counter(member.userTotalVisits);
    m_disliked = _counter(member.userTotalDisliked);
    m_blocked = _counter(member.userTotalBlocked);
    // The likes row has no counter, so draw() leaves it out.
    addRow(svg("heart_icon", 22), "LIKES", nullptr, [] { return new ProfileLikesScreen; });
    addRow(svg("eye_icon", 31), "VISITS", m_visits, [] { return new ProfileVisitsScreen; });
    addRow(svg("close_icon", 25), "DISLIKED_PROFILES", m_disliked, [] { return new DislikedProfilesScreen; });
    addRow(pixmapIcon(blockIcon(25, look.primary, devicePixelRatioF())), "BLOCKED_PROFILES", m_blocked,
           [] { return new BlockedProfilesScreen; });

    connect(&Provider::of<UserModel>(this), &UserModel::changed, this, &ProfileStatisticsCard::draw);
    _getCurrentUserUpdates();
}

void ProfileStatisticsCard::_getCurrentUserUpdates() {
    // The earlier follower goes first: alone, it ends the listening, and the new one reads the document
    // anew; a listening that failed meanwhile starts anew in any case.
    m_userFollower.emplace(Provider::of<UserModel>(this), [](const engine::PlatformException &error) {
        // A following error is passed to the general handler for uncaught errors instead of being
        // thrown here.
        reportUncaughtError(std::make_exception_ptr(error));
    });
    // Draws right away from the model's current record, not waiting for the follower's first
    // answer.
    draw();
}

void ProfileStatisticsCard::draw() {
    const User &member = Provider::of<UserModel>(this).user();
    // All three counters must exist here; build() creates them before the first call.
    m_visits->setText(QString::number(member.userTotalVisits));
    m_disliked->setText(QString::number(member.userTotalDisliked));
    m_blocked->setText(QString::number(member.userTotalBlocked));
}

// number only sets the starting text; draw() overwrites it.
QLabel *ProfileStatisticsCard::_counter(qint64 number) const {
    auto *counter = new CounterDisc(QString::number(number));
    counter->setAlignment(Qt::AlignCenter);
    counter->setContentsMargins(6, 6, 6, 6);
    QFont font = counter->font();
    font.setPixelSize(13);
    counter->setFont(font);
    counter->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(theme().onPrimary.name()));
    // At least a circle, wider for long numbers.
    const int side = counter->sizeHint().height();
    // With one digit the label is square and drawn as a circle; a longer number widens it into a
    // pill.
    counter->setMinimumSize(side, side);
    return counter;
}

QCoro::Task<> ProfileStatisticsCard::openList(std::function<QWidget *()> makeList) {
    co_await guardThis(this);
    // makeList is called here, so each tap builds a fresh list screen.
    const RouteHandle list = Navigator::of(this).push(makeList());
    auto closing = list.result();
    co_await std::move(closing);
    // Runs once the list's route has given its result, so changes made while the list was open are
    // fetched again.
    _getCurrentUserUpdates();
}

void ProfileStatisticsCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card fills its rounded shape with the theme's card colour; the corners are left for the
    // shadow.
    painter.fillPath(CornerShape::card().path(rect()), Theme::of(this).card);
}
