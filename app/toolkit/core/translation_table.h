#pragma once

#include <QString>

namespace vemora::toolkit {

// The texts of the current language, provided above every screen and found with
// Provider::of<TranslationTable>(widget). The application supplies the implementation.
class TranslationTable {
public:
    virtual ~TranslationTable() = default;
    virtual QString translate(const QString &key) const = 0;
    // The keys are written in the code: `texts.translate("sign_out")`.
    QString translate(const char *key) const { return translate(QString::fromUtf8(key)); }
};

} // namespace vemora::toolkit
