#pragma once

#include "app/platform/document_change.h"
#include "app/toolkit/lazy_scroll_view.h"

#include <QList>

namespace vemora::toolkit {

// The steps a view of a live query's rows follows for the query's changes; the rows start at
// `firstRow` of the view (rows above them are the view's own).
QList<CellStep> cellSteps(const QList<DocumentChange> &changes, int firstRow = 0);
// The same for a view that shows the rows in the reverse order, the query's first row last; it holds
// `count` rows before the steps.
QList<CellStep> reversedCellSteps(const QList<DocumentChange> &changes, int count);

} // namespace vemora::toolkit
