/*
 * Builds a full-window code entry as one column over a diagonal gradient: a top row with back
 * controls, the title, the subtitle, six digit boxes, a spinner and a four-row keypad. The keys
 * only forward digits and backspaces to OtpScreenState, which holds the digits and the check
 * callbacks. The screen redraws the boxes and the spinner from that state in showState, each time
 * the state emits changed. The state must exist before any key is connected, and the boxes and
 * spinner must exist before the first showState. Escape, the header icon and the optional arrow
 * all lead to backAction.
 */
#include "app/screens/otp_screen/otp_screen.h"

#include "app/screens/otp_screen/otp_buttons.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 20;
constexpr int kTopMargin = 50;
// Each digit box is 35 wide and 45 high, with a 2 px underline.
constexpr int kBoxWidth = 35;
constexpr int kBoxHeight = 45;
constexpr int kBoxLine = 2;

// A digit box: the slot's digit centred over a white bottom line.
class OtpBox final : public QLabel {
public:
    // The slot's digit is shown in white at pixel size 30.
    OtpBox() {
        setObjectName(QStringLiteral("otpBox"));
        setFixedSize(kBoxWidth, kBoxHeight);
        setAlignment(Qt::AlignCenter);
        QFont digitFont = font();
        digitFont.setPixelSize(30);
        setFont(digitFont);
        setStyleSheet(QStringLiteral("color: white;"));
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QLabel::paintEvent(event);
        // Painted after the label's text: in a 45-high box the underline fills rows 43 and 44.
        QPainter(this).fillRect(0, height() - kBoxLine, width(), kBoxLine, Qt::white);
    }
};

QLabel *centredWhiteText(const QString &text, int pixelSize, int weight) {
    QLabel *label = centredText(text, pixelSize, weight, QColor(Qt::white));
    // Keeps the text 20 px in from each side of the window.
    label->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    return label;
}

// A row whose widgets share the free width evenly: before, between and after them.
QHBoxLayout *evenlySpacedRow(const QList<QWidget *> &widgets) {
    // With spacing 0 only the stretches separate the widgets: n widgets get n + 1 equal gaps. For
    // example, three 80-wide keys in 360 px leave four gaps of 30.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    for (QWidget *widget : widgets) {
        row->addWidget(widget);
        row->addStretch();
    }
    return row;
}

} // namespace

OtpScreen *OtpScreen::withGradientBackground(OtpScreenOptions options, QWidget *parent) {
    // The constructor is private, so this is the only way to create the screen.
    return new OtpScreen(std::move(options), parent);
}

// The state's initializer reads m_options, so it relies on m_options being declared before
// m_state; the callbacks are moved out, and m_options keeps only the texts, colours, icon and back
// action.
OtpScreen::OtpScreen(OtpScreenOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_state(
          new OtpScreenState(this, std::move(m_options.validateCode), std::move(m_options.onCodeAccepted))) {
    // Takes the keyboard when its route opens, for Escape.
    setFocusPolicy(Qt::StrongFocus);
    setLayout(_getInputPart());
    // The first showState runs by hand so that the empty boxes and the hidden spinner show before
    // any change.
    connect(m_state, &OtpScreenState::changed, this, &OtpScreen::showState);
    showState();
}

void OtpScreen::paintEvent(QPaintEvent *) {
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_options.gradientStartColor);
    gradient.setColorAt(1, m_options.gradientEndColor);
    QPainter(this).fillRect(rect(), gradient);
}

void OtpScreen::keyPressEvent(QKeyEvent *event) {
    // Key_Back also counts, so a platform back key acts like Escape; every other key goes on to
    // the base handler.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        backAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OtpScreen::backAction() {
    if (m_options.onBackButtonPressed)
        m_options.onBackButtonPressed();
    else
        closeOwnRoute(this); // the navigator keeps its last route: never a window without a screen
}

void OtpScreen::showState() {
    const OtpScreenState::OtpValues &values = m_state->otpValues();
    for (int slot = 0; slot < OtpScreenState::kOtpLength; ++slot)
        m_boxes[slot]->setText(values[slot] ? QString::number(*values[slot]) : QString());
    // The spinner shows only while the state is checking a code, and that is also while keys are
    // ignored.
    m_spinner->setVisible(m_state->isChecking());
}

QBoxLayout *OtpScreen::_getInputPart() {
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, kTopMargin, 0, 0);
    column->setSpacing(12);
    column->addLayout(_getTopRow());
    column->addWidget(_getTitleText());
    column->addWidget(_getSubtitleText());
    column->addLayout(_getInputField());
    m_spinner = new MyCircularProgress;
    // White like everything else here: in the primary colour it would vanish into the background.
    QPalette white = m_spinner->palette();
    white.setColor(QPalette::Highlight, Qt::white);
    m_spinner->setPalette(white);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // Stretch factor 1 gives the keypad all the spare height, and its own stretches centre the
    // rows within it.
    column->addLayout(_getOtpKeyboard(), 1);
    return column;
}

QLayout *OtpScreen::_getTopRow() {
    // One cell for both, so that the header icon stays centred whether or not the arrow is shown.
    auto *row = new QGridLayout;
    row->setContentsMargins(4, 0, 4, 0);
    auto *header = new OtpIconButton(m_options.headerIcon);
    connect(header, &QAbstractButton::clicked, this, &OtpScreen::backAction);
    // The header icon is also a back control: clicking it runs the same backAction as the arrow.
    row->addWidget(header, 0, 0, Qt::AlignCenter);
    if (m_options.withBackButton) {
        auto *back = new OtpBackArrow;
        connect(back, &QAbstractButton::clicked, this, &OtpScreen::backAction);
        // Put in the same cell as the header but aligned left, so it lies over the row's left
        // edge.
        row->addWidget(back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return row;
}

QLabel *OtpScreen::_getTitleText() const {
    return centredWhiteText(m_options.headingText, 28, QFont::Bold);
}

QLabel *OtpScreen::_getSubtitleText() const {
    return centredWhiteText(m_options.subheadingText, 18, QFont::DemiBold);
}

QBoxLayout *OtpScreen::_getInputField() {
    QList<QWidget *> boxes;
    // The array is filled through a reference in slot order, from left to right, which is the
    // order showState indexes.
    for (QLabel *&box : m_boxes) {
        box = _otpTextField();
        boxes.append(box);
    }
    QHBoxLayout *row = evenlySpacedRow(boxes);
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    return row;
}

QLabel *OtpScreen::_otpTextField() {
    return new OtpBox;
}

QBoxLayout *OtpScreen::_getOtpKeyboard() {
    auto *keypad = new QVBoxLayout;
    keypad->setSpacing(0);
    keypad->addStretch();
    // first takes the values 1, 4 and 7, giving rows 1 2 3, 4 5 6 and 7 8 9.
    for (int first = 1; first <= 7; first += 3) {
        keypad->addLayout(evenlySpacedRow({_otpKeyboardInputButton(first), _otpKeyboardInputButton(first + 1),
                                           _otpKeyboardInputButton(first + 2)}));
    }
    // An empty square the size of a key, so that 0 lines up under 8 and backspace under 9 with the
    // same even spacing.
    auto *gap = new QWidget;
    gap->setFixedSize(OtpKey::kSide, OtpKey::kSide);
    keypad->addLayout(evenlySpacedRow({gap, _otpKeyboardInputButton(0), _otpKeyboardActionButton()}));
    keypad->addStretch();
    return keypad;
}

QAbstractButton *OtpScreen::_otpKeyboardInputButton(int digit) {
    auto *key = new OtpDigitKey(digit);
    // The digit is captured by value, and m_state is the connection's context, so the connection
    // ends with the state.
    connect(key, &QAbstractButton::clicked, m_state, [this, digit] { m_state->_setCurrentDigit(digit); });
    return key;
}

QAbstractButton *OtpScreen::_otpKeyboardActionButton() {
    auto *key = new OtpBackspaceKey;
    connect(key, &QAbstractButton::clicked, m_state, &OtpScreenState::deleteLastDigit);
    return key;
}
