#pragma once

#include "app/datas/app_info.h"
#include "app/toolkit/core/observable_model.h"

#include <QVariantMap>

#include <optional>

// The application settings every screen shares; one per process, never freed.
class AppModel : public vemora::toolkit::ObservableModel {
    Q_OBJECT
public:
    static AppModel &instance();

    // Throws std::logic_error before the first setAppInfo.
    const AppInfo &appInfo() const;
    // The settings, or the record's defaults while none were loaded (a start that failed or timed out).
    AppInfo appInfoOrDefaults() const { return m_appInfo.value_or(AppInfo{}); }

    // Replaces the settings with those read from `map`; throws FieldTypeError on a wrongly typed key
    // and then keeps the earlier settings.
    void setAppInfo(const QVariantMap &map);

private:
    AppModel() = default;

    static AppModel *_appModel;

    std::optional<AppInfo> m_appInfo;
};
