/*
 * Holds the process-wide application settings: instance creates the model on first use, setAppInfo
 * parses a settings document and tells listeners, and appInfo throws until the first one is set.
 */
#include "app/models/app_model.h"

#include <QDebug>

#include <stdexcept>

AppModel *AppModel::_appModel = nullptr;

AppModel &AppModel::instance() {
    if (!_appModel)
        _appModel = new AppModel;
    return *_appModel;
}

const AppInfo &AppModel::appInfo() const {
    if (!m_appInfo)
        throw std::logic_error("The application settings have not been loaded");
    return *m_appInfo;
}

void AppModel::setAppInfo(const QVariantMap &map) {
    // fromDocument runs before the assignment, so a parse that throws leaves the settings
    // unchanged and tells no listener.
    m_appInfo = AppInfo::fromDocument(map);
    notifyListeners();
    qDebug().noquote() << "AppInfo object -> updated!";
}
