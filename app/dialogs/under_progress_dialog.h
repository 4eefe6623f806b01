#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/theme.h"

#include <QCoroTask>
#include <QWidget>

#include <type_traits>

// Awaits `work` under a "processing" dialog (or the text of `textKey`), dismissible unless `isDismissible`
// says otherwise, over the navigator of `context` and closes the dialog afterwards. A failure closes it too
// and says so in a red message bar, so that nobody is left in front of a spinner, and is then passed on to
// where it is reported. Nothing is shown once `context` has gone.
template <typename T>
QCoro::Task<T> underProgressDialog(QWidget *context, QCoro::Task<T> work, const char *textKey = "processing",
                                   bool isDismissible = true) {
    using vemora::toolkit::ContextClosed;
    const AppLocalizations &texts = AppLocalizations::of(context);
    const QString failed = texts.translate(QStringLiteral("something_went_wrong_try_again"));
    const QColor failedColour = vemora::toolkit::Theme::of(context).feedback.error;
    ProgressDialog progress(context, isDismissible);
    vemora::toolkit::unawaited(progress.show(texts.translate(QString::fromLatin1(textKey))));
    try {
        if constexpr (std::is_void_v<T>) {
            QCoro::Task<> waiting = vemora::toolkit::within(context, std::move(work));
            co_await std::move(waiting);
            progress.hide();
        } else {
            QCoro::Task<T> waiting = vemora::toolkit::within(context, std::move(work));
            T value = co_await std::move(waiting);
            progress.hide();
            co_return value;
        }
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        progress.hide();
        showScaffoldMessage(failed, {.bgcolor = failedColour});
        throw;
    }
}
