#include "engine/start_failure.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What a member who started the program from the menu reads, and the dialog closes when they close it.
TEST(StartFailureTest, TheReasonIsShownInADialogUntilClosed) {
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Close)->click();
    });
    engine::showStartFailure(QStringLiteral("cannot connect to the cloud server <db>:5432/vemora"));
    EXPECT_EQ(shown, "Vemora cannot start: cannot connect to the cloud server <db>:5432/vemora");
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
