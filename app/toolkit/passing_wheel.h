#pragma once

#include <QObject>

namespace vemora::toolkit {

// A closed drop-down or a slider leaves the mouse wheel to the page around it, so that turning the
// wheel over a form scrolls the form instead of changing a choice or a value on the way past. An open
// drop-down scrolls its list; scroll bars keep the wheel.
class PassingWheel : public QObject {
    Q_OBJECT
public:
    // For every drop-down and slider of the application, once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace vemora::toolkit
