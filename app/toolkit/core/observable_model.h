#pragma once

#include <QObject>

namespace vemora::toolkit {

// A model that screens watch: `changed` reaches every listener synchronously, before
// notifyListeners returns. Listeners connect with their own widget as context, so a closed screen is
// never told.
class ObservableModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notifyListeners() { emit changed(); }

signals:
    void changed();
};

} // namespace vemora::toolkit
