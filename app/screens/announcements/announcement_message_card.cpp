/*
 * Builds one announcement card as a column: the picture when the post is an image with an address,
 * its text, then its time aligned right. The widget's rectangle includes the outer margin kOuter.
 * paintEvent fills only the inner rounded rectangle, and the layout's margins add 12 pixels of
 * padding inside it. A tap on the picture pushes a full-size view onto the navigator.
 */
#include "app/screens/announcements/announcement_message_card.h"

#include "app/toolkit/core/member_text.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/broken_picture.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/show_full_image_screen.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/wrapped_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The picture's fixed height; its width follows the card.
constexpr int kPictureHeight = 200;
// The space between the card and its neighbours.
constexpr QMargins kOuter(12, 6, 12, 6);

// The post's picture, as wide as the card; a tap shows it whole.
class PostPicture final : public NetworkImageView {
public:
    explicit PostPicture(const QString &url) {
        // Cover fills the 200-pixel band and crops the overflow rather than leaving bars.
        setFit(ImageFit::Cover);
        setCorners({12, 12, 12, 12});
        // A zero placeholder width leaves the width to the expanding policy while the picture
        // loads.
        setPlaceholderSize({0, kPictureHeight});
        setFixedHeight(kPictureHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setLoadingView(new MyCircularProgress);
        setErrorView(new BrokenPicture(48));
        setCursor(Qt::PointingHandCursor);
        setUrl(url);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Only a left release inside the picture opens it, so a press dragged off does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Navigator::of(this).push(new ShowFullImageScreen(url()));
    }
};

QLabel *postText(const QString &text) {
    // The text passes through MemberText::shown with kPassageBound; it is made selectable so a
    // member can copy it.
    WrappedLabel *label = wrappedText(MemberText::shown(text, MemberText::kPassageBound), 16);
    label->setSelectable(true);
    return label;
}

} // namespace

AnnouncementMessageCard::AnnouncementMessageCard(bool isImage, std::optional<QString> imageUrl,
                                                 std::optional<QString> text, QString timeText, QColor faded,
                                                 QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    // Outer margin plus 12 pixels of padding: with kOuter (12, 6, 12, 6), the content starts 24
    // pixels in from the sides and 18 from the top and bottom.
    column->setContentsMargins(kOuter.left() + 12, kOuter.top() + 12, kOuter.right() + 12,
                               kOuter.bottom() + 12);
    column->setSpacing(0);
    // An empty text counts as none, so no label or spacing is added for it.
    const bool hasText = text && !text->isEmpty();
    // An image post without an address falls to the text branch; with neither a picture nor a
    // text, only the time shows.
    if (isImage && imageUrl) {
        column->addWidget(new PostPicture(*imageUrl));
        if (hasText) {
            column->addSpacing(8);
            column->addWidget(postText(*text));
        }
    } else if (hasText) {
        column->addWidget(postText(*text));
    }
    column->addSpacing(8);
    m_time = styledText(timeText, 12, QFont::Normal, faded);
    column->addWidget(m_time, 0, Qt::AlignRight);
}

// Changes only the time label; the picture and text stay as built.
void AnnouncementMessageCard::setTimeText(const QString &timeText) {
    m_time->setText(timeText);
}

void AnnouncementMessageCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A light tint of the primary colour stands out from the page in either theme.
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(24);
    painter.setBrush(tint);
    // The rounded fill leaves kOuter clear, which makes the space between neighbouring cards.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(kOuter)), 12, 12);
}
