#include "app/toolkit/document_cell_steps.h"

namespace vemora::toolkit {

QList<CellStep> cellSteps(const QList<DocumentChange> &changes, int firstRow) {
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

} // namespace vemora::toolkit
