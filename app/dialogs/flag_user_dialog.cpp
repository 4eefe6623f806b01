/*
 * Builds the report form inside a dialog route and files the report once the dialog has closed.
 * build() turns the reason keys into translated labels and hands them to a ChoiceDialogBody. That
 * body's extra field holds the typed reason and shows only while the "other" label is chosen.
 * Choosing a label records it through choose(). The report button and submitting the field both
 * lead to sendReport(), which checks the choice, closes the dialog and leaves fileReport() running
 * with copies of everything it needs.
 */
#include "app/dialogs/flag_user_dialog.h"

#include "app/dialogs/report_icons.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/models/user_model.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/choice_dialog_body.h"
#include "app/widgets/own_route.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/text_form_field.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The reasons a member may give, in the order they are offered.
constexpr const char *kReasonKeys[] = {"sexual_content",        "abusive_content",    "violent_content",
                                       "inappropriate_content", "spam_or_misleading", "other"};

// The text and colour are read before the await, so the message afterwards needs nothing that may
// have closed meanwhile. A failed filing throws out of the await, so the thanks bar appears only
// after success.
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
    // The labels keep the order of kReasonKeys, so an index from the body maps back to the same
    // reason.
    for (const char *key : kReasonKeys)
        labels.append(text(key));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_dialogContent(labels));
}

QWidget *FlagUserDialog::_dialogContent(const QStringList &labels) {
    auto *flag = new QLabel;
    flag->setPixmap(flagIcon(24, theme().onSurface, devicePixelRatioF(), true));
    const QString missingReason = text("please_type_the_reason");
    // The validator rejects empty or all-space text: "   " trims to empty and yields the
    // please-type message.
    m_otherReason =
        new TextFormField({.hint = text("type_the_reason"),
                           .leading = new SvgIcon(QStringLiteral("info_icon"), {.width = 20, .height = 20}),
                           .validator = [missingReason](const QString &typed) -> std::optional<QString> {
                               if (typed.trimmed().isEmpty())
                                   return missingReason;
                               return std::nullopt;
                           },
                           .onSubmitted = [this] { sendReport(); }});
    // The field stays hidden until the other reason is chosen; choose() shows it.
    m_otherReason->hide();

    auto *content = new ChoiceDialogBody(
        flag, {.title = text("report"), .cancel = text("CANCEL"), .save = text("report").toUpper()}, labels,
        {}, theme(), m_otherReason);
    // `labels` is captured by value, so the index is looked up in the dialog's own copy after
    // _dialogContent returns.
    connect(content, &ChoiceDialogBody::chosen, this, [this, labels](int index) { choose(labels[index]); });
    connect(content, &ChoiceDialogBody::cancelRequested, this, [this] { closeOwnRoute(this); });
    connect(content, &ChoiceDialogBody::saveRequested, this, &FlagUserDialog::sendReport);
    return content;
}

void FlagUserDialog::choose(const QString &label) {
    m_selectedReason = label;
    // This compares translated labels. Only the label text("other") opens the typed field, and
    // choosing any other label hides the field again.
    m_isOtherSelected = label == text("other");
    m_otherReason->setVisible(m_isOtherSelected);
    qDebug().noquote() << "Selected option: " + m_selectedReason +
                              ", _isOtherSelected: " + (m_isOtherSelected ? "true" : "false");
}

void FlagUserDialog::sendReport() {
    // While nothing is chosen, the button does nothing and the dialog stays open.
    if (m_selectedReason.isEmpty())
        return;
    // With the typed reason selected, an empty field keeps the dialog open and shows the
    // validator's message.
    if (m_isOtherSelected && !validateForm({m_otherReason}))
        return;
    // The navigator and model are taken while the dialog is still in its route. After
    // closeOwnRoute, fileReport uses only these pointers and copied values, not `this`.
    QWidget *navigator = &Navigator::of(this);
    UserModel *model = &Provider::of<UserModel>(this);
    // The reason sent is either the translated label or the trimmed typed text; for example, "
    // spam bot " becomes "spam bot".
    const QString reason = m_isOtherSelected ? m_otherReason->text().trimmed() : m_selectedReason;
    closeOwnRoute(this);
    unawaited(fileReport(navigator, model, m_userId, reason));
}
