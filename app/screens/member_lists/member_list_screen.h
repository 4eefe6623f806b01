#pragma once

#include "app/api/visits_api.h"
#include "app/datas/user.h"
#include "app/screens/member_lists/member_list_state.h"
#include "app/toolkit/screen.h"

#include <QPointer>

class BuildTitle;
class QVBoxLayout;
#include "app/screens/discover/users_grid.h"

// What sets one member list apart from the others.
struct MemberListKind {
    const char *appBarTitle;
    const char *headerIcon;
    const char *emptyText;
    // Given to every member card.
    const char *pageLabel;
    // The grid ends with one empty cell after the last member.
    bool trailingEmptyCell;
    // Page 1 of the shown list is read again when a profile opened from the list closes.
    bool reloadAfterProfile;
    // Opening a profile records a visit. A blocked member is not told about the member who blocked them.
    bool recordsVisit;
    // One list, or two that the header's swap button changes between.
    QList<MemberListSource> sources;
};

// The members who stand in one relation to the signed-in member, paged in a grid that loads more at
// its exact end. A tap opens the member's profile as a dialog.
class MemberListScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit MemberListScreen(MemberListKind kind, QWidget *parent = nullptr);

    MemberListState &state() { return *m_state; }
    // The grid while the shown list has members; nullptr otherwise.
    UsersGrid *grid() const { return m_grid; }

protected:
    void build() override;

private:
    QWidget *header();
    // The body for the shown list: the loading view, the empty view or the grid.
    QWidget *_showProfiles();
    QWidget *cell(int index);
    void redraw();
    void onListReplaced(int list);
    void onPageAppended(int list);
    QCoro::Task<> openProfile(User member);
    int cellCount() const;

    MemberListKind m_kind;
    MemberListState *m_state;
    VisitsApi m_visitsApi;
    QVBoxLayout *m_column = nullptr;
    BuildTitle *m_header = nullptr;
    QPointer<QWidget> m_body;
    QPointer<UsersGrid> m_grid;
};
