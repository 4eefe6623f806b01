/*
 * Checks value look-up through nested Provider widgets, the ObservableModel change signal and the
 * two Theme values. CounterModel notifies listeners on each increment, and FixedTable wraps each
 * key in brackets so that a looked-up table can be recognised by its output. The provider tests
 * stack an outer and an inner provider above a label and expect each type to resolve at the
 * nearest provider that supplies it.
 */
#include "app/toolkit/core/observable_model.h"
#include "app/toolkit/core/translation_table.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

class CounterModel : public ObservableModel {
public:
    int count = 0;
    void increment() {
        ++count;
        // The count changes before the notification, so a listener reads the new value.
        notifyListeners();
    }
};

class FixedTable : public TranslationTable {
public:
    QString translate(const QString &key) const override { return "[" + key + "]"; }
};

TEST(Provider, WidgetsFindTheNearestValueOfEachTypeAbove) {
    CounterModel outerModel, innerModel;
    FixedTable table;
    Theme theme = Theme::darkTheme();
    Provider outer;
    outer.provide<CounterModel>(&outerModel);
    outer.provide<TranslationTable>(&table);
    outer.provide<Theme>(&theme);
    auto *inner = new Provider;
    inner->provide<CounterModel>(&innerModel);
    outer.setChild(inner);
    auto *label = new QLabel;
    inner->setChild(label);

    // The inner provider supplies CounterModel, while the table and theme come only from the outer
    // one.
    EXPECT_EQ(&Provider::of<CounterModel>(label), &innerModel);
    EXPECT_EQ(Provider::of<TranslationTable>(label).translate("ok"), "[ok]");
    EXPECT_TRUE(Theme::of(label).dark);
    // A look-up that starts above the inner provider finds the outer model.
    EXPECT_EQ(&Provider::of<CounterModel>(inner->parentWidget()), &outerModel);
}

TEST(Provider, ALookUpWithNothingAboveNamesTheMissingType) {
    QLabel alone;
    // maybeOf answers null where of throws.
    EXPECT_EQ(Provider::maybeOf<TranslationTable>(&alone), nullptr);
    try {
        Provider::of<TranslationTable>(&alone);
        FAIL() << "no provider, yet a value";
    } catch (const ProviderNotFound &e) {
        // The message names the missing type with its full namespace.
        EXPECT_STREQ(e.what(), "No provider of vemora::toolkit::TranslationTable above this widget");
    }
}

TEST(ObservableModel, ListenersAreToldBeforeTheChangeReturnsAndNotAfterTheyClose) {
    CounterModel model;
    int seen = -1;
    auto *screen = new QWidget;
    // The screen is the connection's context, so deleting it ends the connection and seen stays at
    // 1.
    QObject::connect(&model, &ObservableModel::changed, screen, [&] { seen = model.count; });
    model.increment();
    EXPECT_EQ(seen, 1);
    delete screen;
    model.increment();
    EXPECT_EQ(seen, 1);
}

TEST(Theme, TheTwoThemesDrawTheirBackgroundsAndRoundedOutlinedFields) {
    const struct {
        Theme theme;
        QColor background;
        QColor text;
    } cases[] = {{Theme::light(), Qt::white, Qt::black}, {Theme::darkTheme(), QColor(0xFF121212), Qt::white}};
    for (const auto &c : cases) {
        QWidget root;
        c.theme.applyTo(&root);
        auto *field = new QLineEdit(&root);
        root.resize(300, 120);
        field->setGeometry(20, 20, 260, 56);
        const QImage shown = root.grab().toImage();
        EXPECT_EQ(shown.pixelColor(5, 5), c.background);
        EXPECT_EQ(field->palette().color(QPalette::Text), c.text);
        // The outline's corner is rounded: its very corner pixel is the background, its side is not.
        EXPECT_EQ(shown.pixelColor(21, 21), c.background);
        EXPECT_NE(shown.pixelColor(20, 48), c.background);
        EXPECT_TRUE(c.theme.styleSheet().contains("border-radius: 28px"));
    }
}

TEST(Theme, TheSystemChoiceFollowsTheOverride) {
    // The variable is set for each check and unset afterwards, so later tests see the real system
    // choice.
    qputenv("VEMORA_THEME", "dark");
    EXPECT_TRUE(Theme::fromSystem().dark);
    qputenv("VEMORA_THEME", "light");
    EXPECT_FALSE(Theme::fromSystem().dark);
    qunsetenv("VEMORA_THEME");
}

} // namespace
