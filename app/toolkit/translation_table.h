#pragma once

#include <QString>

namespace vemora::toolkit {

// The texts of the current language, provided above every screen and found with
// Provider::of<TranslationTable>(widget). The application supplies the implementation.
class TranslationTable {
public:
    virtual ~TranslationTable() = default;
    virtual QString translate(const QString &key) const = 0;
};

} // namespace vemora::toolkit
