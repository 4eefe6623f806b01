#pragma once

#include "app/toolkit/app_localizations.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "engine/plugin_registry.h"

#include <QTemporaryDir>

#include <memory>

namespace vemora::bench {

// The conversations tab's world without the rest of the program: the cloud and the preferences over
// temporary folders, the member "me" signed in (an administrator), and a root view with the theme,
// the translations, the member model, a navigator and a messenger.
class ConversationsScene {
public:
    ConversationsScene(bool dark, const QString &language);
    ~ConversationsScene();

    toolkit::Navigator &navigator() { return *m_navigator; }
    QWidget &root() { return m_root; }

    // Makes `memberId` (an administrator like "me") the signed-in member.
    static void signIn(const QString &memberId);
    // `count` rows of the conversations of `ownerId`, a minute apart, every third unread and every fifth a
    // picture.
    static void putConversations(int count, const QString &ownerId = QStringLiteral("me"));
    // A few posts of the announcement channel, the newest first: texts and a picture post.
    static void putAnnouncements(const QString &pictureFile);
    // Runs the event loop for `ms` milliseconds.
    static void settle(int ms);

private:
    QTemporaryDir m_cloud;
    QTemporaryDir m_device;
    std::unique_ptr<engine::PluginRegistry> m_registry;
    toolkit::Theme m_theme;
    AppLocalizations m_texts;
    toolkit::Provider m_root;
    toolkit::Navigator *m_navigator = nullptr;
};

} // namespace vemora::bench
