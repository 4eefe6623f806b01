#pragma once

#include "app/screens/member_lists/member_list_screens.h"
#include "tests/discover/discover_fixture.h"

#include <functional>

namespace vemora::testing {

// One of the four lists as the member meets it, and the relation documents that fill it.
struct ListCase {
    const char *name;
    std::function<MemberListScreen *()> make;
    const char *collection;
    // The key that holds the signed-in member, and the one that names the other member.
    const char *ownKey;
    const char *memberKey;
    QString appBarTitle;
    QString headerTitle;
    QString emptyText;
    QString pageLabel;
    bool trailingEmptyCell;
    bool reloadsAfterProfile;
    bool recordsVisit;
};

// Who stands in each list's relation to "me".
class MemberListTest : public MemberGridTest {
protected:
    // A member "prefix<i>" and the relation document about them, for i below `count`, oldest first.
    static void relate(const ListCase &list, const QString &prefix, int count);
    MemberListScreen *openList(const ListCase &list) {
        screen_ = list.make();
        openOverFirstPage(screen_);
        return screen_;
    }
    qsizetype shownLength() const { return screen_->state().shown().length(); }
    void scrollToEnd() const {
        UsersGrid *grid = screen_->grid();
        grid->scrollTo(0);
        grid->scrollTo(grid->maximum());
    }
    static void settle() {
        spinUntil([] { return false; }, 200);
    }
    // Pages of 20 relation documents asked of the database from now on: first pages and next pages.
    void countRelationPages(const char *collection);

    MemberListScreen *screen_ = nullptr;
    std::shared_ptr<PageRequests> pages_ = std::make_shared<PageRequests>();
};

} // namespace vemora::testing
