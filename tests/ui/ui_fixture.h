#pragma once

#include "app/restart_widget.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"
#include "tests/models/model_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/member_file_chooser.h"
#include "tests/support/screen_queries.h"

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vemora::testing {

// Points VEMORA_BUNDLE_DIR at the built bundle unless the test runner already did.
void useBuiltBundle();

// The visible texts of the labels and buttons below `view`, in the order they were made.
QStringList visibleTexts(const QWidget *view);
// The visible button below `view` that shows `text`; nullptr when there is none.
QAbstractButton *buttonWithText(const QWidget *view, const QString &text);
// The visible button below `view` that shows `text` itself or in a label it holds, once it has been
// laid out; nullptr when none appears.
QAbstractButton *pressable(const QWidget *view, const QString &text);
// The text of the message bar showing now; empty when none is.
QString messageBarText();
// What a member does: a left click in the middle of `widget`.
void tap(QWidget *widget);

// The application's root view as the program shows it: the backend, the preferences and the file
// panel over temporary folders, RestartWidget around MyApp in a window wider than the centred area.
class UiTest : public ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the root view (after any preferences the test stores first) and waits for its navigator.
    void startApp();
    void storeLanguage(const QString &code);

    static vemora::toolkit::Navigator &navigator();
    // A tap on the dimmed barrier beside the top route's content.
    static void tapBarrier();

    std::unique_ptr<RestartWidget> root_;
    // The file panel, answered as the member would.
    std::shared_ptr<MemberFileChooser> filePanel_ = std::make_shared<MemberFileChooser>();
};

// The same, with the root view built before each test.
class StartedUiTest : public UiTest {
protected:
    void SetUp() override;
};

} // namespace vemora::testing
