#pragma once

#include "app/models/user_document_follower.h"
#include "app/toolkit/context_widget.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;

// The member's likes, visits, dislikes and blocks, each row leading to its list, with the counters of
// the record UserModel holds. It follows the member's document into the model, anew after each list.
class ProfileStatisticsCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ProfileStatisticsCard(QWidget *parent = nullptr);

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Renews the card's following of the member's document and draws the counters again.
    void _getCurrentUserUpdates();
    // The counters from the model's record.
    void draw();
    QLabel *_counter(qint64 number) const;
    // Pushes a list and, once it has closed, renews the card.
    QCoro::Task<> openList(std::function<QWidget *()> makeList);

    std::optional<UserDocumentFollower> m_userFollower;
    QLabel *m_visits = nullptr;
    QLabel *m_disliked = nullptr;
    QLabel *m_blocked = nullptr;
};
