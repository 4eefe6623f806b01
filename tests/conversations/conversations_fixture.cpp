/*
 * Implements the ConversationsTest helpers. Writers store a row at
 * Connections/me/Conversations/<peer> or both copies of a chat, and wait for each write to finish.
 * storedRow reads a row back, and refuseCalls diverts chosen channel calls into an error. The
 * remaining helpers reach the tab's LazyList and its built cells.
 */
#include "tests/conversations/conversations_fixture.h"

#include "app/api/messages_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {

// `peer` must not be empty, because its first character is upper-cased. For example, "anna" gives
// the full name "Anna Lee".
void ConversationsTest::putRow(const QString &peer, const QVariantMap &fields) {
    QString name = peer;
    name[0] = name[0].toUpper();
    QVariantMap row{
        {"user_id", peer},
        {"user_fullname", name + " Lee"},
        {"user_photo_link", ""},
        {"message_type", "text"},
        {"last_message", "Hi"},
        {"message_read", false},
        {"timestamp", FieldValue::serverTimestamp()},
    };
    // A field given as an invalid QVariant drops that key from the defaults. Any other value
    // replaces the default or adds a new key.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!it.value().isValid())
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    blockingWait(DocumentDatabase::instance().doc("Connections/me/Conversations/" + peer).set(row));
}

// Runs the same pair of saves once for me to peer and once for peer to me, waiting for each save
// to finish.
void ConversationsTest::putChat(const QString &peer) {
    MessagesApi api;
    for (const auto &[from, to] : {std::pair{QString("me"), peer}, {peer, QString("me")}}) {
        blockingWait(api.saveMessage(from, "", true, to, from, "Hello", "text", to, ""));
        blockingWait(api.saveMessage(from, "", false, from, to, "Hello", "text", from, ""));
    }
}

QVariantMap ConversationsTest::storedRow(const QString &peer) {
    return blockingWait(DocumentDatabase::instance().doc("Connections/me/Conversations/" + peer).get())
        .data();
}

// Every call that `pick` chooses is answered with the error code "unavailable" and not passed on.
void ConversationsTest::refuseCalls(const char *channel, CallPick pick) {
    divertCalls(channel, std::move(pick), [](const engine::MethodCall &, engine::MethodResult result) {
        result.error("unavailable", "refused by the test");
    });
}

void ConversationsTest::openTab() {
    tab_ = new ConversationsTab;
    openAsOnlyPage(tab_);
}

toolkit::LazyList *ConversationsTest::list() const {
    return tab_->findChild<toolkit::LazyList *>();
}

// Also requires the last cell, index count - 1, to be built, so the texts of every entry can be
// read as soon as this returns true.
bool ConversationsTest::listShows(int count) const {
    return spinUntil([this, count] {
        return list()->isVisible() && list()->count() == count && list()->builtCell(count - 1) != nullptr;
    });
}

// This is null while the list has not built that cell, which is why the waits test it before
// reading it.
QWidget *ConversationsTest::entry(int index) const {
    return list()->builtCell(index);
}

QStringList ConversationsTest::entryTexts(int index) const {
    return visibleTexts(entry(index));
}

} // namespace vemora::testing
