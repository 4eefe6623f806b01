#include "app/dialogs/flag_user_dialog.h"

#include "app/dialogs/report_icons.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/models/user_model.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/assets.h"
#include "app/widgets/corner_shape.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/text_form_field.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The reasons a member may give, in the order they are offered.
constexpr const char *kReasonKeys[] = {"sexual_content",        "abusive_content",    "violent_content",
                                       "inappropriate_content", "spam_or_misleading", "other"};

QFrame *divider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QPushButton *footerButton(const QString &text, const QColor &colour, const QColor &disabledColour) {
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 16px; font-weight: bold; border: none;"
                       " padding: 8px 12px; background: transparent; }"
                       "QPushButton:disabled { color: %2; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(40, 132, 223, 25); }")
            .arg(colour.name(QColor::HexArgb), disabledColour.name(QColor::HexArgb)));
    return button;
}

QCoro::Task<> fileReport(QWidget *navigator, UserModel *model, QString userId, QString reason) {
    const QString thanks =
        AppLocalizations::of(navigator).translate(QStringLiteral("thank_you_the_profile_will_be_reviewed"));
    const QColor success = Theme::of(navigator).feedback.success;
    QCoro::Task<> filing = underProgressDialog(navigator, model->flagUserProfile(userId, reason));
    co_await std::move(filing);
    qDebug().noquote() << "flagUserProfile() -> success";
    showScaffoldMessage(thanks, {.bgcolor = success});
}

} // namespace

FlagUserDialog::FlagUserDialog(QString userId, QWidget *parent)
    : ContextWidget(parent)
    , m_userId(std::move(userId)) {}

void FlagUserDialog::build() {
    QStringList labels;
    for (const char *key : kReasonKeys)
        labels.append(text(key));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_dialogContent(labels));
}

void FlagUserDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, theme().card);
}

QWidget *FlagUserDialog::_dialogContent(const QStringList &labels) {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *flag = new QLabel;
    flag->setPixmap(flagIcon(24, theme().onSurface, devicePixelRatioF(), true));
    header->addWidget(flag);
    header->addWidget(styledText(text("report"), 20, QFont::Bold), 1);
    column->addLayout(header);
    column->addWidget(divider());

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *choices = new QButtonGroup(list);
    for (const QString &label : labels) {
        auto *row = new QRadioButton(label);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QRadioButton { font-size: 16px; padding: 6px 0; }"));
        choices->addButton(row);
        connect(row, &QRadioButton::clicked, this, [this, label] { choose(label); });
        rows->addWidget(row);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->setMinimumHeight(list->sizeHint().height());
    column->addWidget(scroll, 1);

    const QString missingReason = text("please_type_the_reason");
    m_otherReason = new TextFormField(
        {.hint = text("type_the_reason"),
         .leading = new SvgIcon(Assets::iconPath(QStringLiteral("info_icon")), {.width = 20, .height = 20}),
         .validator = [missingReason](const QString &typed) -> std::optional<QString> {
             if (typed.trimmed().isEmpty())
                 return missingReason;
             return std::nullopt;
         },
         .onSubmitted = [this] { sendReport(); }});
    m_otherReason->hide();
    column->addWidget(m_otherReason);

    column->addWidget(divider());
    auto *footer = new QHBoxLayout;
    QPushButton *cancel = footerButton(text("CANCEL"), theme().onSurfaceAt(0.6), theme().onSurfaceAt(0.6));
    connect(cancel, &QPushButton::clicked, this, [this] { closeOwnRoute(this); });
    m_report = footerButton(text("report").toUpper(), theme().primary, theme().onSurfaceAt(0.38));
    m_report->setEnabled(false);
    connect(m_report, &QPushButton::clicked, this, &FlagUserDialog::sendReport);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(m_report);
    footer->addStretch(1);
    column->addLayout(footer);
    return content;
}

void FlagUserDialog::choose(const QString &label) {
    m_selectedReason = label;
    m_isOtherSelected = label == text("other");
    m_otherReason->setVisible(m_isOtherSelected);
    m_report->setEnabled(true);
    qDebug().noquote() << "Selected option: " + m_selectedReason +
                              ", _isOtherSelected: " + (m_isOtherSelected ? "true" : "false");
}

void FlagUserDialog::sendReport() {
    if (m_selectedReason.isEmpty())
        return;
    if (m_isOtherSelected && !validateForm({m_otherReason}))
        return;
    QWidget *navigator = &Navigator::of(this);
    UserModel *model = &Provider::of<UserModel>(this);
    const QString reason = m_isOtherSelected ? m_otherReason->text().trimmed() : m_selectedReason;
    closeOwnRoute(this);
    unawaited(fileReport(navigator, model, m_userId, reason));
}
