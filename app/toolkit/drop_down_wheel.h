#pragma once

#include <QObject>

namespace vemora::toolkit {

// A closed drop-down leaves the mouse wheel to the page around it, so that turning the wheel over a
// form scrolls the form instead of changing a choice on the way past. An open one scrolls its list.
class DropDownWheel : public QObject {
    Q_OBJECT
public:
    // For every drop-down of the application, once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace vemora::toolkit
