#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The file panel of the desktop, through the file selection service.
namespace FileSelector {

inline const QStringList kImageExtensions{"png", "jpg", "jpeg", "gif", "webp", "bmp"};

// The chosen file's path; no value when the member cancelled.
QCoro::Task<std::optional<QString>> openFile(QString label, QStringList extensions);

} // namespace FileSelector
