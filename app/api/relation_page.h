#pragma once

#include "app/platform/document_snapshot.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// The member lists page through relation documents newest first.
inline constexpr qint64 kRelationPageSize = 20;

// `query` ordered by `timestamp` descending, at most `pageSize` documents (all when none), after
// `userLastDoc` when `loadMore` is true, which then needs it. A failed read is logged under `operation`
// and passed on.
QCoro::Task<QList<DocumentSnapshot>> readRelationPage(Query query, const char *operation, bool loadMore,
                                                      std::optional<DocumentSnapshot> userLastDoc,
                                                      std::optional<qint64> pageSize);
