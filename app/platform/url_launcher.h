#pragma once

#include <QCoroTask>
#include <QUrl>

// Outside links, opened by the desktop through the URL opener service.
namespace UrlLauncher {

QCoro::Task<bool> canLaunchUrl(QUrl url);
// True when the desktop took the link.
QCoro::Task<bool> launchUrl(QUrl url);

} // namespace UrlLauncher
