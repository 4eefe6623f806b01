#pragma once

#include <QCoroTask>
#include <QString>

// Hands a text to the share service; completes when the member has closed the share sheet.
namespace Share {

QCoro::Task<> share(QString text, QString subject = {});

} // namespace Share
