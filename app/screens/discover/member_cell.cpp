/*
 * Builds a grid cell that starts with the look's placeholder and, once the member's document is
 * read through the model, swaps in a profile card wired to the look's tap and long-press
 * callbacks. Every swap goes through display(), which retires the previous content and stretches
 * the new one over the whole cell. resizeEvent keeps that content stretched.
 */
#include "app/screens/discover/member_cell.h"

#include "app/datas/unreadable_document.h"
#include "app/models/user_model.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

using namespace vemora::toolkit;

MemberCell::MemberCell(UserModel &model, QString userId, MemberCellLook look, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look)) {
    display(new LoadingCard(m_look.pending));
    unawaited(load(model, std::move(userId)));
}

QCoro::Task<> MemberCell::load(UserModel &model, QString userId) {
    co_await guardThis(this);
    QCoro::Task<DocumentSnapshot> reading = model.getUser(userId);
    const DocumentSnapshot member = co_await std::move(reading);
    const std::optional<User> read = readable(member);
    if (!read) {
        // load runs only from the constructor, so onMissing runs at most once per cell.
        display(new LoadingCard);
        if (m_look.onMissing)
            m_look.onMissing();
        co_return;
    }
    auto *card = new ProfileCard(m_look.pageLabel, *read, m_look.card);
    // The connections use the cell as context, so they end with it, and the member handed on is
    // the one the card holds.
    connect(card, &ProfileCard::tapped, this, [this, card] {
        if (m_look.onTap)
            m_look.onTap(card->user());
    });
    connect(card, &ProfileCard::longPressed, this, [this, card] {
        if (m_look.onLongPress)
            m_look.onLongPress(card->user());
    });
    m_card = card;
    display(card);
}

std::optional<User> MemberCell::readable(const DocumentSnapshot &member) {
    if (!member.exists())
        return std::nullopt;
    try {
        return User::fromDocument(member.data());
    } catch (const std::exception &error) {
        UnreadableDocument::skip(member.path(), error);
        return std::nullopt;
    }
}

void MemberCell::display(QWidget *content) {
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void MemberCell::resizeEvent(QResizeEvent *) {
    if (m_content)
        m_content->setGeometry(rect());
}
