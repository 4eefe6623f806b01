/*
 * Turns a live query's document changes into the view's cell steps, one step per change and in the
 * same order. An added row is only an insertion, a removed row only a removal, and a modified row
 * is both; -1 marks the side a step lacks.
 */
#include "app/toolkit/document_cell_steps.h"

namespace vemora::toolkit {

QList<CellStep> cellSteps(const QList<DocumentChange> &changes, int firstRow) {
    // An index below zero stays -1; any other is offset by firstRow, so with firstRow 2 a change
    // at index 0 lands on view row 2.
    const auto row = [firstRow](qsizetype index) { return index < 0 ? -1 : firstRow + int(index); };
    QList<CellStep> steps;
    steps.reserve(changes.size());
    for (const DocumentChange &change : changes) {
        switch (change.type) {
        case DocumentChange::Type::added:
            steps.append({.removedAt = -1, .insertedAt = row(change.newIndex)});
            break;
        case DocumentChange::Type::removed:
            steps.append({.removedAt = row(change.oldIndex), .insertedAt = -1});
            break;
        case DocumentChange::Type::modified:
            steps.append({.removedAt = row(change.oldIndex), .insertedAt = row(change.newIndex)});
            break;
        }
    }
    return steps;
}

// `count` tracks the row count as the steps so far leave it: a removal takes one off before
// mirroring, and an insertion mirrors and then adds one.
QList<CellStep> reversedCellSteps(const QList<DocumentChange> &changes, int count) {
    QList<CellStep> steps;
    steps.reserve(changes.size());
    for (const DocumentChange &change : changes) {
        // Index i of n rows is row n - 1 - i from the other end, n counted where the step's index stands.
        CellStep step;
        if (change.oldIndex >= 0)
            step.removedAt = --count - int(change.oldIndex);
        // With 5 rows and a change from index 0 to 4, the removal gives --count 4 minus 0, row 4,
        // and the insertion 4 minus 4, row 0, leaving count at 5.
        if (change.newIndex >= 0)
            step.insertedAt = count++ - int(change.newIndex);
        steps.append(step);
    }
    return steps;
}

} // namespace vemora::toolkit
