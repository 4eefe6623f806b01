#pragma once

#include "app/api/matches_api.h"
#include "app/platform/document_snapshot.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

class QVBoxLayout;
class UsersGrid;

// The member's matches, read once when the tab opens; none while they are read.
class MatchesTabState : public QObject {
    Q_OBJECT
public:
    explicit MatchesTabState(QObject *parent = nullptr);

    QCoro::Task<> open();
    const std::optional<QList<DocumentSnapshot>> &matches() const { return m_matches; }

signals:
    void matchesChanged();

private:
    MatchesApi m_matchesApi;
    std::optional<QList<DocumentSnapshot>> m_matches;
};

// Tab 1 of the home shell: the members the signed-in member matched with. A tap on a card opens the
// chat, a long press the member's profile.
class MatchesTab : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit MatchesTab(QWidget *parent = nullptr);

    MatchesTabState &state() { return *m_state; }
    UsersGrid *grid() const { return m_grid; }

protected:
    void build() override;

private:
    QWidget *_showMatches();
    void redraw();

    MatchesTabState *m_state;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    UsersGrid *m_grid = nullptr;
};
