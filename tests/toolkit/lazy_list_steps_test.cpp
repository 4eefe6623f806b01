/*
 * Checks that a lazy list given a batch of insert, remove and move steps ends up showing the same
 * rows as a plain list of names changed by those steps. Each case names a step list. The test
 * records which cell showed which row, applies the steps to both the names and the list, and
 * flushes deferred deletes. It then compares each built cell's text and geometry with the expected
 * rows, and checks which cells were kept and which were destroyed.
 */
#include "app/toolkit/lazy_list.h"
#include "tests/support/table_cases.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

using vemora::testing::PrintTo;

// The name labels the case in test output; the steps are applied one after another.
struct StepsCase {
    const char *name;
    QList<CellStep> steps;
};

// A list of 100 rows named "r0".."r99", 20 pixels high, in a view 100 high: rows 0 to 4 are built.
class StepsTest : public ::testing::TestWithParam<StepsCase> {
protected:
    // 100 rows of 20 pixels make 2000 pixels of content, of which the 100 high view shows five.
    StepsTest() {
        for (int i = 0; i < 100; ++i)
            rows.append(QStringLiteral("r%1").arg(i));
        // With the scroll bar off the viewport keeps the full 300 pixel width that the geometry
        // check expects.
        list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.resize(300, 100);
        list.setCellBuilder([this](int index) {
            auto *cell = new QLabel(rows.at(index));
            cell->setFixedHeight(20);
            return cell;
        });
        list.setCount(int(rows.size()));
        list.show();
    }

    // The rows follow the steps as a live query's result does; a changed row gets a new name.
    void follow(const QList<CellStep> &steps) {
        for (const CellStep &step : steps) {
            // The removal comes before the insertion, so insertedAt counts positions after it: {4,
            // 1} takes "r4" out and puts "r4*" at index 1. The star gives a moved or changed row a
            // name no earlier cell showed, so its old cell must not be reused for it.
            QString row = step.removedAt >= 0 ? rows.takeAt(step.removedAt) + QStringLiteral("*") : "new";
            if (step.insertedAt >= 0)
                rows.insert(step.insertedAt, row);
        }
        list.applySteps(steps);
    }

    QList<QString> rows;
    LazyList list{40};
};

TEST_P(StepsTest, BuiltCellsShowTheirRowsAndUntouchedOnesAreKept) {
    // QPointer turns null once its cell is deleted, which the check at the end relies on.
    std::map<QString, QPointer<QLabel>> before;
    for (int i = 0; i < list.count(); ++i) {
        if (auto *cell = qobject_cast<QLabel *>(list.builtCell(i)))
            before[cell->text()] = cell;
    }

    follow(GetParam().steps);
    // Cells disposed of with deleteLater are only deleted here, before the null checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(list.count(), rows.size());
    int shown = 0;
    for (int i = 0; i < list.count(); ++i) {
        auto *cell = qobject_cast<QLabel *>(list.builtCell(i));
        if (!cell)
            continue;
        ++shown;
        EXPECT_EQ(cell->text(), rows.at(i)) << "row " << i;
        // Row i sits at y = 20 × i across the full width, e.g. row 3 at (0, 60, 300, 20).
        EXPECT_EQ(cell->geometry(), QRect(0, 20 * i, 300, 20)) << "row " << i;
        // A row that neither changed nor came is shown by the very cell that showed it before.
        if (const auto kept = before.find(rows.at(i)); kept != before.end()) {
            EXPECT_EQ(cell, kept->second.data()) << "row " << i;
        }
    }
    EXPECT_EQ(shown, 5);
    for (const auto &[name, cell] : before) {
        // rows.mid(0, 5) holds the names now on screen, so any name outside it, or one replaced by
        // its starred form, must have lost its cell.
        if (!rows.mid(0, 5).contains(name)) {
            EXPECT_TRUE(cell.isNull()) << qPrintable(name) << " is no longer shown but its cell lives";
        }
    }
}

// For example, changed_in_place {3, 3} turns "r3" into "r3*" at index 3, so that cell is rebuilt
// while r0 to r2 and r4 keep theirs.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepsTest,
    ::testing::Values(StepsCase{"added_at_the_top", {{-1, 0}}}, StepsCase{"added_in_view", {{-1, 2}}},
                      StepsCase{"added_far_below", {{-1, 90}}}, StepsCase{"removed_in_view", {{1, -1}}},
                      StepsCase{"removed_far_below", {{50, -1}}}, StepsCase{"changed_in_place", {{3, 3}}},
                      StepsCase{"moved_from_below_to_the_top", {{60, 0}}},
                      StepsCase{"moved_from_the_view_away", {{0, 70}}},
                      StepsCase{"moved_within_the_view", {{4, 1}}},
                      StepsCase{"several_in_order", {{-1, 0}, {3, -1}, {10, 1}, {2, 2}}}),
    vemora::testing::caseName);

} // namespace
