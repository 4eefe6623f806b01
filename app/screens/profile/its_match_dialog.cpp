#include "app/screens/profile/its_match_dialog.h"

#include "app/screens/chat/chat_screen.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/route.h"
#include "app/toolkit/theme.h"
#include "app/widgets/default_button.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/wrapped_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

constexpr int kAvatarRadius = 75;
constexpr int kMinimumWidth = 400;
constexpr int kCornerRadius = 16;

QString firstName(const User &user) {
    const QString &fullname = user.userFullname;
    return MemberText::shown(QStringView(fullname).left(fullname.indexOf(QLatin1Char(' '))),
                             MemberText::kLineBound);
}

// A centred text that holds the member's name, which may be a word wider than the dialog.
QLabel *centredName(const QString &text, int pixelSize, int weight, const QColor &colour) {
    QLabel *label = wrappedText(text, pixelSize, weight, colour);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The photo on a disc of the primary colour, which shows while the photo loads or when it fails.
class Avatar final : public QWidget {
public:
    Avatar(const QString &photoLink, const QColor &disc)
        : m_disc(disc) {
        setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
        auto *photo = new NetworkImageView(this);
        photo->setCircle(true);
        photo->setGeometry(rect());
        photo->setUrl(photoLink);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_disc);
        painter.drawEllipse(rect());
    }

private:
    QColor m_disc;
};

} // namespace

ItsMatchDialog::ItsMatchDialog(User user, QWidget *parent)
    : ContextWidget(parent)
    , m_user(std::move(user)) {}

QSize ItsMatchDialog::sizeHint() const {
    // Wide enough for full-width buttons that read as such.
    const QSize column = m_column ? m_column->sizeHint() : QSize(kMinimumWidth, 480);
    return {std::max(kMinimumWidth, column.width()), column.height()};
}

void ItsMatchDialog::paintEvent(QPaintEvent *) {
    // Its own veil under the column, so the buttons and texts never lie over the profile's text: the
    // on-surface colour as it shows over the barrier, laid on the background so nothing shows through.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QColor &layer : {theme().background, Route::barrierColour(), theme().onSurfaceAt(0.55)})
        painter.fillPath(card, layer);
}

void ItsMatchDialog::build() {
    const QColor white(Qt::white);
    // The veil is of the on-surface colour, so the texts on it take the background's to stand out.
    const QColor onVeil = theme().background;
    const QString name = firstName(m_user);

    m_column = new QWidget;
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(new Avatar(m_user.userPhotoLink, theme().primary), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(centredName(name, 30, QFont::Bold, onVeil));
    column->addWidget(centredText(text("likes_you_too"), 20, QFont::DemiBold, onVeil));
    column->addWidget(
        centredName(text("you_and") + QLatin1Char(' ') + name + QLatin1Char(' ') + text("liked_each_other"),
                    16, QFont::Normal, onVeil));
    column->addSpacing(12);

    auto *send = new DefaultButton(styledText(text("send_a_message"), 18, QFont::Normal, white), [this] {
        Navigator &navigator = Navigator::of(this);
        const User peer = m_user;
        closeOwnRoute(this);
        navigator.push(new ChatScreen(peer));
    });
    column->addWidget(send);

    auto *close = new DefaultButton(styledText(text("Close"), 18, QFont::Normal, theme().onSurface),
                                    [this] { closeOwnRoute(this); });
    QPalette cardColoured = close->palette();
    cardColoured.setColor(QPalette::Highlight, theme().card);
    close->setPalette(cardColoured);
    column->addWidget(close);

    // Scrolls in a window too low for the whole column.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    updateGeometry();
}
