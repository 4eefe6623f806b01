#pragma once

#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>

// Reads `query` once and deletes what it found one document at a time, each deletion awaited before the
// next, so that a long list never floods the database. Logs `doneLine`, when given, after the last
// deletion of a non-empty result. Failures are passed on.
QCoro::Task<> deleteOneByOne(Query query, QString doneLine = {});
