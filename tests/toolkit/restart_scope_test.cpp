/*
 * Checks that a RestartScope rebuilds its whole subtree through its builder while models held
 * outside the widgets survive. Tree::build counts each call and makes a Provider. The Provider
 * offers a LanguageTable for the model's current language and the shared LanguageModel, above a
 * Navigator whose first screen is a label translated through that table. The first test pushes a
 * screen and a dialog, switches the language, restarts from the dialog and flushes deferred
 * deletions before inspecting the new tree. The second restarts from a widget under no scope and
 * expects the key and build count unchanged.
 */
#include "app/toolkit/core/observable_model.h"
#include "app/toolkit/core/translation_table.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/restart_scope.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

class LanguageModel : public ObservableModel {
public:
    QString language = "en";
};

class LanguageTable : public TranslationTable {
public:
    explicit LanguageTable(QString language)
        : language(std::move(language)) {}
    // Prefixes the key with the language, so "welcome" under "th" reads "th:welcome" and shows
    // which table a screen was built with.
    QString translate(const QString &key) const override { return language + ":" + key; }
    QString language;
};

// The tree a restart builds again: a translation table of the current language above a navigator
// whose first screen shows a translated text.
struct Tree {
    LanguageModel model;
    GlobalKey<Navigator> navigatorKey;
    int builds = 0;

    QWidget *build() {
        ++builds;
        auto *scope = new Provider;
        // The language is read only here, so a change to the model reaches the screens only
        // through a rebuild.
        auto *table = new LanguageTable(model.language);
        // Ties the table's lifetime to the scope, so throwing away an old tree also deletes the
        // table built for the old language.
        QObject::connect(scope, &QObject::destroyed, [table] { delete table; });
        scope->provide<TranslationTable>(table);
        // Offered by address: the model lives in Tree, outside the rebuilt widgets, and so
        // outlasts every restart.
        scope->provide<LanguageModel>(&model);
        auto *first = new QLabel(table->translate("welcome"));
        first->setObjectName("first");
        scope->setChild(new Navigator(first, &navigatorKey));
        return scope;
    }
};

TEST(RestartScope, ANewKeyBuildsEverythingAgainAndKeepsTheModels) {
    Tree tree;
    RestartScope root([&tree] { return tree.build(); });
    Navigator *oldNavigator = tree.navigatorKey.currentState();
    oldNavigator->push(new QLabel("settings"));
    QPointer<QWidget> dialog = new QLabel("language dialog");
    oldNavigator->push(dialog, RouteOptions::dialog());
    const QUuid oldKey = root.key();

    tree.model.language = "th";
    // Restarting from the dialog, a route inside the navigator, still reaches the scope above it.
    RestartScope::restart(dialog);
    // Flushes deferred deletions so the old tree, dialog included, is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_NE(root.key(), oldKey);
    EXPECT_EQ(tree.builds, 2);
    EXPECT_TRUE(dialog.isNull());
    Navigator *navigator = tree.navigatorKey.currentState();
    ASSERT_NE(navigator, nullptr);
    // Only the first screen is left: the settings screen and the dialog pushed earlier do not come
    // back.
    EXPECT_EQ(navigator->depth(), 1);
    auto *first = navigator->findChild<QLabel *>("first");
    EXPECT_EQ(first->text(), "th:welcome");
    EXPECT_EQ(&Provider::of<LanguageModel>(first), &tree.model);
}

TEST(RestartScope, ARestartFromOutsideAnyScopeDoesNothing) {
    Tree tree;
    RestartScope root([&tree] { return tree.build(); });
    const QUuid key = root.key();
    QLabel elsewhere;
    // The label has no RestartScope above it, so nothing is rebuilt and the count stays at the
    // single build made when root was constructed.
    RestartScope::restart(&elsewhere);
    EXPECT_EQ(root.key(), key);
    EXPECT_EQ(tree.builds, 1);
}

} // namespace
