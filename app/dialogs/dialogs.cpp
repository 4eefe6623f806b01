/*
 * Builds the four modal dialogs as a card pushed on the context's navigator as a dialog route.
 * Each public function maps its options onto `_buildDialog`. That function lays out an icon and
 * title row, a selectable wrapped message and a row of text buttons, and gives the card a natural
 * width from those texts. A button press runs its action through `runOnPress`, or closes the
 * dialog when there is no action or the owning widget has gone.
 */
#include "app/dialogs/dialogs.h"

#include "app/toolkit/app_localizations.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"
#include "app/widgets/corner_shape.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

enum class DialogKind { success, error, confirm, info };

// All drawing scales from this side through `u`, so changing it resizes every stroke and glyph.
constexpr int kIconSide = 32;

// The default icon of each kind: a white symbol on a filled circle.
class KindIcon final : public QWidget {
public:
    explicit KindIcon(DialogKind kind)
        : m_kind(kind) {
        setFixedSize(kIconSide, kIconSide);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour());
        painter.drawEllipse(rect());
        // At 32 pixels `u` is 1; at a 48-pixel side `u` would be 1.5 and the main stroke 4.5
        // pixels.
        const qreal u = kIconSide / 32.0;
        QPen pen(Qt::white, 3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (m_kind) {
        case DialogKind::success:
            // A check mark drawn as a single rounded polyline.
            painter.drawPolyline(QPolygonF({{9 * u, 16.5 * u}, {14 * u, 21.5 * u}, {23 * u, 11.5 * u}}));
            break;
        case DialogKind::error:
            painter.drawLine(QPointF(11 * u, 11 * u), QPointF(21 * u, 21 * u));
            painter.drawLine(QPointF(21 * u, 11 * u), QPointF(11 * u, 21 * u));
            break;
        case DialogKind::confirm:
        case DialogKind::info: {
            // Confirm and info get a thinner ring inside the filled circle, with "?" or "i" at its
            // centre.
            pen.setWidthF(2 * u);
            painter.setPen(pen);
            painter.drawEllipse(QPointF(16 * u, 16 * u), 10 * u, 10 * u);
            QFont font = painter.font();
            font.setPixelSize(int(14 * u));
            font.setBold(true);
            painter.setFont(font);
            // The 20 by 20 box starting at 6 centres the glyph at 16, the ring's centre.
            painter.drawText(QRectF(6 * u, 6 * u, 20 * u, 20 * u), Qt::AlignCenter,
                             m_kind == DialogKind::confirm ? QStringLiteral("?") : QStringLiteral("i"));
            break;
        }
        }
    }

private:
    QColor colour() const {
        switch (m_kind) {
        case DialogKind::success:
            // Colours are opaque ARGB values.
            return QColor(0xFF4CAF50);
        case DialogKind::error:
            return QColor(0xFFF44336);
        case DialogKind::confirm:
            return QColor(0xFFFFC107);
        case DialogKind::info:
            break;
        }
        return QColor(0xFF2196F3);
    }

    DialogKind m_kind;
};

// These are localization keys, translated only when the caller gives no title.
const char *defaultTitleKey(DialogKind kind) {
    switch (kind) {
    case DialogKind::success:
        return "success";
    case DialogKind::error:
        return "error";
    case DialogKind::confirm:
        return "are_you_sure";
    case DialogKind::info:
        break;
    }
    return "information";
}

// The dialog's surface: the theme's card colour in the application's card shape. It asks for the
// width its texts take on one line; the navigator narrows it to what the area allows.
class DialogCard final : public QWidget {
public:
    void setNaturalWidth(int width) { m_naturalWidth = width; }
    // The height follows the layout; the width is at least the one-line width of the texts.
    QSize sizeHint() const override {
        const QSize hint = QWidget::sizeHint();
        return {std::max(hint.width(), m_naturalWidth), hint.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(CornerShape::card().path(rect()), Theme::of(this).card);
    }

private:
    int m_naturalWidth = 0;
};

// The width `label` asks for with its text on one line.
int lineWidth(QLabel *label) {
    // With wrapping on, the hint is not the one-line width, so wrapping is switched off to measure
    // it and then restored.
    label->setWordWrap(false);
    const int width = label->sizeHint().width();
    label->setWordWrap(true);
    return width;
}

QPushButton *textButton(const QString &text, const QColor &colour) {
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colour goes in as `#AARRGGBB`; hover and focus add a faint blue tint.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 18px; border: none; border-radius: 4px;"
                       " padding: 8px 12px; background: transparent; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(40, 132, 223, 25); }")
            .arg(colour.name(QColor::HexArgb)));
    return button;
}

// A press runs `action` while `owner` exists. The owner may have closed under its dialog: then the press
// only closes the dialog, as it does for a button without an action.
void runOnPress(QPushButton *button, QWidget *owner, DialogAction action) {
    // The button is the connection's context, so the connection ends with the button. The
    // `QPointer` becomes null once the owner is destroyed.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, alive = QPointer<QWidget>(owner), action = std::move(action)] {
                         // When the action runs, this handler does not close the dialog.
                         if (action && alive)
                             action();
                         else
                             closeOwnRoute(button);
                     });
}

RouteHandle _buildDialog(QWidget *context, DialogKind kind, QWidget *icon, const QString &message,
                         DialogAction negativeAction, const QString &negativeText,
                         DialogAction positiveAction, const QString &positiveText, const QString &title) {
    const AppLocalizations &texts = AppLocalizations::of(context);
    const Theme &theme = Theme::of(context);

    auto *card = new DialogCard;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 16, 12);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // A caller's icon replaces the default drawn for the kind.
    titleRow->addWidget(icon ? icon : new KindIcon(kind), 0, Qt::AlignTop);
    QLabel *titleText = styledText(title.isEmpty() ? texts.translate(defaultTitleKey(kind)) : title, 22);
    titleText->setWordWrap(true);
    titleRow->addWidget(titleText, 1);
    column->addLayout(titleRow);

    // A message may hold a member's name, which may be a word wider than the dialog.
    WrappedLabel *messageText = wrappedText(message, 18);
    messageText->setSelectable(true);
    column->addWidget(messageText);
    const QMargins margins = column->contentsMargins();
    // Margins add 24 + 16. Example: a 300-pixel message and a 120-pixel title give max(300, 32 +
    // 10 + 120) = 300, so 340. The 10 matches the title row's spacing.
    card->setNaturalWidth(margins.left() + margins.right() +
                          std::max(lineWidth(messageText), kIconSide + 10 + lineWidth(titleText)));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    // The negative button appears only when there is a negative action.
    if (negativeAction) {
        QPushButton *negative = textButton(negativeText.isEmpty() ? texts.translate("CANCEL") : negativeText,
                                           theme.onSurfaceAt(0.6));
        runOnPress(negative, context, std::move(negativeAction));
        buttons->addWidget(negative);
    }
    // The positive button is always shown; without an action, pressing it only closes the dialog.
    QPushButton *positive =
        textButton(positiveText.isEmpty() ? texts.translate("OK") : positiveText, theme.primary);
    // What Enter presses while no other button has the keyboard.
    positive->setDefault(true);
    runOnPress(positive, context, std::move(positiveAction));
    buttons->addWidget(positive);
    column->addLayout(buttons);

    // The handle lets the caller refer to the pushed route.
    return Navigator::of(context).push(card, RouteOptions::dialog());
}

} // namespace

RouteHandle successDialog(QWidget *context, const QString &message, DialogAction onOk) {
    // A success dialog has only the OK button and the default title.
    return _buildDialog(context, DialogKind::success, nullptr, message, {}, {}, std::move(onOk), {}, {});
}

RouteHandle errorDialog(QWidget *context, const QString &message, ErrorDialogOptions options) {
    // The negative text is always the translated default, since none is passed on.
    return _buildDialog(context, DialogKind::error, nullptr, message, std::move(options.negativeAction), {},
                        std::move(options.positiveAction), options.positiveText, options.title);
}

RouteHandle confirmDialog(QWidget *context, const QString &message, DialogAction onOk, const QString &okText,
                          ConfirmDialogOptions options) {
    // `okText` labels the positive button; the negative button keeps the default text.
    return _buildDialog(context, DialogKind::confirm, nullptr, message, std::move(options.negativeAction), {},
                        std::move(onOk), okText, options.title);
}

RouteHandle infoDialog(QWidget *context, const QString &message, InfoDialogOptions options) {
    // The only builder that passes a custom icon and negative text through.
    return _buildDialog(context, DialogKind::info, options.icon, message, std::move(options.negativeAction),
                        options.negativeText, std::move(options.positiveAction), options.positiveText,
                        options.title);
}
