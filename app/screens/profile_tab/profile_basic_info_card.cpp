/*
 * Builds the head of the profile tab on the primary colour: the member's photo in a ringed avatar,
 * first name and age, locality and country, and a row of three buttons. build() lays out the
 * widgets once and keeps pointers to the ones that change. draw() fills them from UserModel's
 * record, at build time and again on each UserModel::changed. resizeEvent() keeps the button row's
 * end margins in step with the width, and paintEvent() fills the card shape behind the children.
 */
#include "app/screens/profile_tab/profile_basic_info_card.h"

#include "app/api/points_api.h"
#include "app/models/user_model.h"
#include "app/screens/edit_profile/edit_profile_screen.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/settings/settings_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/cicle_button.h"
#include "app/widgets/corner_shape.h"
#include "app/widgets/debug_widget.h"
#include "app/widgets/drawn_icons.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/wrapped_label.h"

#include <QAbstractButton>
#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The photo is 80 px wide; with the 3 px ring on each side the avatar is 86 px square.
constexpr int kAvatarRadius = 40;
constexpr int kRing = 3;

// The photo in a white ring over the primary colour, which shows alone when the photo cannot be had.
class Avatar final : public QWidget {
public:
    explicit Avatar(NetworkImageView *photo) {
        const int side = 2 * (kAvatarRadius + kRing);
        setFixedSize(side, side);
        // The avatar becomes the photo's parent, so it owns it and places it inside the ring.
        photo->setParent(this);
        photo->setCircle(true);
        photo->setGeometry(kRing, kRing, 2 * kAvatarRadius, 2 * kAvatarRadius);
        connect(photo, &NetworkImageView::stateChanged, photo, [photo](NetworkImageView::State state) {
            // A failed load hides the photo, leaving the primary-coloured disc visible inside the
            // white ring.
            photo->setVisible(state != NetworkImageView::State::Failed);
            if (state == NetworkImageView::State::Failed)
                qDebug().noquote() << QStringLiteral("cannot load ") + photo->url();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // A white full disc is drawn first and a primary disc 3 px smaller on every side over it,
        // which leaves the ring.
        painter.drawEllipse(rect());
        painter.setBrush(Theme::of(this).primary);
        painter.drawEllipse(rect().adjusted(kRing, kRing, -kRing, -kRing));
    }
};

// A white outlined button, 35 high with round ends: an icon and a label.
class OutlinedButton final : public QAbstractButton {
public:
    OutlinedButton(QWidget *icon, const QString &label) {
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(35);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(12, 0, 12, 0);
        line->setSpacing(6);
        // Stretches on both sides keep the icon and label centred however wide the button grows.
        line->addStretch();
        line->addWidget(icon);
        QLabel *text = styledText(label, 15, QFont::Medium, QColor(Qt::white));
        line->addWidget(text);
        line->addStretch();
    }

    // Only the width follows the content; the height matches the fixed 35 px.
    QSize sizeHint() const override { return {layout()->sizeHint().width(), 35}; }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(isDown() ? QColor(255, 255, 255, 40) : QColor(Qt::transparent));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // With a height of 35 the box is 34 px high, so the radius is 17 and the ends are fully
        // round.
        const qreal radius = std::min<qreal>(28, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
            // The focus mark is an inner dotted outline 3 px in, with its radius reduced by the
            // same amount.
            painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
        }
    }
};

QLabel *pixmapIcon(const QPixmap &pixmap) {
    auto *icon = new QLabel;
    icon->setPixmap(pixmap);
    return icon;
}

QLabel *whiteText(int pixelSize, int weight) {
    // Starts empty; draw() sets the text once the model's record is at hand.
    return wrappedText(QString(), pixelSize, weight, QColor(Qt::white));
}

} // namespace

ProfileBasicInfoCard::ProfileBasicInfoCard(QWidget *parent)
    : ContextWidget(parent) {
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    // The shadow falls 3 px below the card; it is set up once here, not in build().
    setGraphicsEffect(shadow);
}

void ProfileBasicInfoCard::build() {
    auto *content = new QVBoxLayout(this);
    content->setContentsMargins(10, 10, 10, 10);
    content->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_photo = new NetworkImageView;
    // Aligned to the top so the avatar stays put when the name or place wraps onto more lines.
    top->addWidget(new Avatar(m_photo), 0, Qt::AlignTop);
    auto *details = new QVBoxLayout;
    details->setSpacing(5);
    m_nameAndAge = whiteText(20, QFont::Bold);
    m_nameAndAge->setObjectName(QStringLiteral("profileTabName"));
    details->addWidget(m_nameAndAge);
    auto *place = new QHBoxLayout;
    place->setSpacing(5);
    place->addWidget(new SvgIcon(QStringLiteral("location_point_icon"), {.colour = QColor(Qt::white)}), 0,
                     Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    m_locality = whiteText(14, QFont::Normal);
    m_country = whiteText(14, QFont::Normal);
    lines->addWidget(m_locality);
    lines->addWidget(m_country);
    place->addLayout(lines, 1);
    details->addLayout(place);
    details->addStretch();
    top->addLayout(details, 1);
    top->addWidget(new DebugWidget, 0, Qt::AlignTop);
    content->addLayout(top);

    // Passed on to editIcon so the drawn pixmap stays sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *view = new OutlinedButton(
        new SvgIcon(QStringLiteral("eye_icon"), {.width = 20, .height = 20, .colour = QColor(Qt::white)}),
        text("view"));
    connect(view, &QAbstractButton::clicked, this, [this] {
        Navigator::of(this).push(new ProfileScreen(Provider::of<UserModel>(this).user(), false, false));
    });
    // The settings button's fill is the primary colour at 30 % opacity, faint against the card.
    QColor faint = theme().primary;
    faint.setAlphaF(0.3);
    QWidget *settings = cicleButton(
        faint,
        new SvgIcon(QStringLiteral("settings_icon"),
                    {.width = 30, .height = 30, .colour = QColor(Qt::white)}),
        [this] { Navigator::of(this).push(new SettingsScreen); }, 13);
    settings->setObjectName(QStringLiteral("profileTabSettings"));
    settings->setAccessibleName(text("settings"));
    auto *edit = new OutlinedButton(pixmapIcon(editIcon(20, Qt::white, ratio)), text("edit"));
    connect(edit, &QAbstractButton::clicked, this,
            [this] { Navigator::of(this).push(new EditProfileScreen); });
    buttons->addWidget(view, 1);
    buttons->addWidget(settings);
    buttons->addWidget(edit, 1);
    // Kept so that resizeEvent() can set its end margins later.
    m_buttons = buttons;
    content->addLayout(buttons);

    // Connected before the first draw(), so the widgets are filled now and refilled on every later
    // change.
    connect(&Provider::of<UserModel>(this), &UserModel::changed, this, &ProfileBasicInfoCard::draw);
    draw();
}

void ProfileBasicInfoCard::draw() {
    const User &member = Provider::of<UserModel>(this).user();
    m_photo->setUrl(member.userPhotoLink);
    const QString &fullname = member.userFullname;
    // The first name is everything before the first space: "Ana Maria" gives "Ana"; with no space,
    // indexOf gives -1 and the whole name is kept.
    const QStringView firstName = QStringView(fullname).left(fullname.indexOf(QLatin1Char(' ')));
    const int age =
        UserModel::calculateUserAge(QDate(member.userBirthYear, member.userBirthMonth, member.userBirthDay));
    m_nameAndAge->setText(MemberText::shown(firstName, MemberText::kLineBound) + QStringLiteral(", ") +
                          QString::number(age));
    m_locality->setText(MemberText::shown(member.userLocality, MemberText::kLineBound) + QLatin1Char(','));
    m_country->setText(MemberText::shown(member.userCountry, MemberText::kLineBound));
    // The points are read with each drawing; nothing of them is shown.
    unawaited(PointsApi().getTotalPoints());
}

// m_buttons is null until build() has run, which is why the margin step checks it first.
void ProfileBasicInfoCard::resizeEvent(QResizeEvent *event) {
    ContextWidget::resizeEvent(event);
    // A free space of 2 % of the width at each end of the row of buttons.
    if (m_buttons) {
        // For a 400 px wide card this gives 8 px at each end; integer division drops the fraction.
        const int end = width() * 2 / 100;
        m_buttons->setContentsMargins(end, 0, end, 0);
    }
}

void ProfileBasicInfoCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rounded card shape is filled, so the corners outside it stay see-through for the
    // shadow.
    painter.fillPath(CornerShape::card().path(rect()), Theme::of(this).primary);
}
