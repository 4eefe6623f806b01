#pragma once

#include <QString>

// The files that ship beside the program ("assets/icons/heart_icon.svg" and the like) live in the
// bundle's assets folder; VEMORA_BUNDLE_DIR names another bundle, as the tests do.
namespace Assets {

// The file of `asset`, a path that starts with "assets/".
QString path(const QString &asset);
// The file of the icon named `name` ("heart_icon": assets/icons/heart_icon.svg).
QString iconFile(const QString &name);

} // namespace Assets
