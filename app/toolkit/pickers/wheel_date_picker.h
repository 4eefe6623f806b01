#pragma once

#include "app/toolkit/route.h"

#include <QColor>
#include <QDate>
#include <QWidget>

#include <optional>

class QPushButton;

namespace vemora::toolkit {

class Wheel;

struct WheelDatePickerOptions {
    QDate earliest;
    QDate latest;
    QDate shown; // put within [earliest, latest]
    QString confirmText;
    // Nothing: the theme's card colour, so that the panel is dark in the dark theme.
    std::optional<QColor> background;
};

// Year, month-name and day wheels under a title bar with one confirm button. Only dates within the
// bounds can be turned to, and the day stays valid for the month (the 31st becomes the 30th, the 28th
// or the 29th). Month names are English whatever the application's language.
class WheelDatePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 44;

    explicit WheelDatePicker(WheelDatePickerOptions options, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    Wheel *yearWheel() const { return m_year; }
    Wheel *monthWheel() const { return m_month; }
    Wheel *dayWheel() const { return m_day; }
    QPushButton *confirmButton() const { return m_confirm; }

    // Shows the picker as a modal route of the navigator above `context` (a bottom sheet unless told
    // otherwise); the route owns it from then on.
    RouteHandle open(QWidget *context, RouteOptions options = RouteOptions::bottomSheet());

    QSize sizeHint() const override;

signals:
    // A wheel was turned, or the date was confirmed: the date shown.
    void dateChosen(const QDate &date);
    // The picker was dismissed without confirming.
    void cancelled();
    // The picker has gone, however it was closed.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void turnTo(int year, int month, int day);
    void showDate();
    void routeMayHaveClosed();
    QColor background() const;

    WheelDatePickerOptions m_options;
    QDate m_date;
    Wheel *m_year;
    Wheel *m_month;
    Wheel *m_day;
    QPushButton *m_confirm;
    RouteHandle m_route;
    bool m_confirmed = false;
    bool m_reportedClose = false;
};

} // namespace vemora::toolkit
