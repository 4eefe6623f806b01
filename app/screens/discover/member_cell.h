#pragma once

#include "app/datas/user.h"
#include "app/platform/document_snapshot.h"
#include "app/screens/discover/profile_card.h"
#include "app/widgets/loading_card.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class UserModel;

// How a grid shows its members: the placeholder while the member is read, the card's label and look,
// and what a tap, a long press and a member who no longer exists do.
struct MemberCellLook {
    LoadingCardOptions pending;
    QString pageLabel;
    ProfileCardOptions card;
    std::function<void(const User &member)> onTap;
    std::function<void(const User &member)> onLongPress;
    // Called once when the member's document is not there any more, or cannot be read as a member;
    // nothing when unset.
    std::function<void()> onMissing;
};

// One grid cell: it reads the member's document anew when it is made, so that the card shows the
// member as stored now, through the model its grid hands it. It keeps a placeholder while the read is
// pending, when the member is gone or unreadable (a card of the default shape) and when the read fails.
class MemberCell : public QWidget {
    Q_OBJECT
public:
    MemberCell(UserModel &model, QString userId, MemberCellLook look, QWidget *parent = nullptr);

    // The card, once the member has been read; nullptr until then.
    ProfileCard *card() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> load(UserModel &model, QString userId);
    // The member, or nothing when the document is gone or cannot be read as a member: a document in
    // another shape is shown as a member who is gone.
    static std::optional<User> readable(const DocumentSnapshot &member);
    void display(QWidget *content);

    MemberCellLook m_look;
    QWidget *m_content = nullptr;
    ProfileCard *m_card = nullptr;
};
