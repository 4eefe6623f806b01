/*
 * Builds a date picker from three wheels whose rows are rebuilt from the current date and the
 * bounds, so turning one wheel can shrink or widen the lists of the others. Every turn goes
 * through turnTo, which clamps the month and then the day to what the bounds and the month length
 * allow; showDate then refills all three wheels, and dateChosen fires. Confirming marks the picker
 * confirmed, emits the date and removes the route if it is still active. Each navigator stack
 * change calls routeMayHaveClosed, which reports the end once.
 */
#include "app/toolkit/pickers/wheel_date_picker.h"

#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/wheel.h"
#include "app/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vemora::toolkit {

namespace {

// The first and last value of a wheel for the parts of the date already fixed.
struct Span {
    int first;
    int last;
};

// A year on a bound starts or ends at that bound's month. With earliest 2023-03-15 and latest
// 2024-06-10, 2023 gives 3..12 and 2024 gives 1..6; with both bounds in one year, both ends apply.
Span monthsOf(int year, const QDate &earliest, const QDate &latest) {
    return {year == earliest.year() ? earliest.month() : 1, year == latest.year() ? latest.month() : 12};
}

// Only the bounding months are cut short; any other month runs to its real length, for example
// February 2024 gives 1..29.
Span daysOf(int year, int month, const QDate &earliest, const QDate &latest) {
    const bool firstMonth = year == earliest.year() && month == earliest.month();
    const bool lastMonth = year == latest.year() && month == latest.month();
    return {firstMonth ? earliest.day() : 1, lastMonth ? latest.day() : QDate(year, month, 1).daysInMonth()};
}

// Zero-padded to `width` digits, so days 1..9 read "01".."09"; a span with first above last gives
// an empty list.
QStringList numbers(Span span, int width) {
    QStringList rows;
    for (int value = span.first; value <= span.last; ++value)
        rows.append(QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')));
    return rows;
}

} // namespace

WheelDatePicker::WheelDatePicker(WheelDatePickerOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_year(new Wheel)
    , m_month(new Wheel)
    , m_day(new Wheel)
    , m_confirm(new QPushButton(m_options.confirmText)) {
    // std::clamp needs earliest <= latest; with them reversed the result is undefined.
    m_date = std::clamp(m_options.shown, m_options.earliest, m_options.latest);

    m_confirm->setFlat(true);
    m_confirm->setCursor(Qt::PointingHandCursor);
    auto *titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(0, 0, 0, 0);
    titleBar->addStretch();
    titleBar->addWidget(m_confirm);
    auto *titleBarHolder = new QWidget;
    titleBarHolder->setFixedHeight(kTitleBarHeight);
    titleBarHolder->setLayout(titleBar);

    m_year->setObjectName(QStringLiteral("yearWheel"));
    m_month->setObjectName(QStringLiteral("monthWheel"));
    m_day->setObjectName(QStringLiteral("dayWheel"));
    auto *wheels = new QHBoxLayout;
    wheels->setContentsMargins(12, 0, 12, 0);
    wheels->setSpacing(0);
    // Stretch 2:3:2 gives the month names more room than the numbers.
    wheels->addWidget(m_year, 2);
    wheels->addWidget(m_month, 3);
    wheels->addWidget(m_day, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBarHolder);
    layout->addLayout(wheels);

    showDate();
    // A row index is an offset from the first value of its wheel's span: with earliest in 2022,
    // row 2 is 2024.
    connect(m_year, &Wheel::turned, this,
            [this](int index) { turnTo(m_options.earliest.year() + index, m_date.month(), m_date.day()); });
    // The offset is taken from the current year's month span, so row 0 in the earliest year is the
    // earliest month, not January.
    connect(m_month, &Wheel::turned, this, [this](int index) {
        turnTo(m_date.year(), monthsOf(m_date.year(), m_options.earliest, m_options.latest).first + index,
               m_date.day());
    });
    connect(m_day, &Wheel::turned, this, [this](int index) {
        turnTo(m_date.year(), m_date.month(),
               daysOf(m_date.year(), m_date.month(), m_options.earliest, m_options.latest).first + index);
    });
    // m_confirmed is set before the route is removed, so the close reported afterwards is not
    // taken as a cancel.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        emit dateChosen(m_date);
        if (m_route.isActive())
            Navigator::of(this).removeRoute(m_route);
    });
}

// The order matters: the month is clamped for the new year first, and the day span is then taken
// from that clamped month. With earliest 2023-03-15, turning 2024-01-10 to 2023 clamps the month
// to 3 and the day to 15, giving 2023-03-15; turning 2024-01-31 to February gives 2024-02-29.
void WheelDatePicker::turnTo(int year, int month, int day) {
    const Span months = monthsOf(year, m_options.earliest, m_options.latest);
    month = std::clamp(month, months.first, months.last);
    const Span days = daysOf(year, month, m_options.earliest, m_options.latest);
    m_date = QDate(year, month, std::clamp(day, days.first, days.last));
    showDate();
    emit dateChosen(m_date);
}

// Every wheel gets a full new row list on each change, selected at the date's value minus the
// span's first value.
void WheelDatePicker::showDate() {
    const Span years{m_options.earliest.year(), m_options.latest.year()};
    m_year->setRows(numbers(years, 4), m_date.year() - years.first);

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Span months = monthsOf(m_date.year(), m_options.earliest, m_options.latest);
    QStringList monthNames;
    for (int month = months.first; month <= months.last; ++month)
        monthNames.append(english.monthName(month));
    m_month->setRows(monthNames, m_date.month() - months.first);

    const Span days = daysOf(m_date.year(), m_date.month(), m_options.earliest, m_options.latest);
    m_day->setRows(numbers(days, 2), m_date.day() - days.first);
}

RouteHandle WheelDatePicker::open(QWidget *context, RouteOptions options) {
    Navigator &navigator = Navigator::of(context);
    m_route = navigator.push(this, options);
    // The navigator says when its stack changes; the route is then still here to report its end.
    connect(&navigator, &Navigator::stackChanged, this, &WheelDatePicker::routeMayHaveClosed);
    return m_route;
}

// Any stack change calls this; it acts only once the route is no longer active, and
// m_reportedClose keeps later stack changes from reporting the end again.
void WheelDatePicker::routeMayHaveClosed() {
    if (m_route.isActive() || m_reportedClose)
        return;
    m_reportedClose = true;
    if (!m_confirmed)
        emit cancelled();
    emit closed();
}

QSize WheelDatePicker::sizeHint() const {
    return {360, kTitleBarHeight + Wheel::kHeight};
}

QColor WheelDatePicker::background() const {
    return m_options.background.value_or(Theme::of(this).card);
}

void WheelDatePicker::showEvent(QShowEvent *) {
    // The theme is known once the picker sits in the view tree. The rows take the contrast of the
    // panel, whoever chose its colour.
    const QColor rows = background().lightness() < 128 ? Qt::white : Qt::black;
    for (Wheel *wheel : {m_year, m_month, m_day})
        wheel->setTextColour(rows);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px 16px; color: %1; "
                                            "font-size: 18px; font-weight: bold; }")
                                 .arg(Theme::of(this).primary.name()));
}

void WheelDatePicker::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor panel = background();
    painter.fillRect(rect(), panel);
    // A one-pixel line at the foot of the title bar, in white or black at a tenth of its opacity,
    // matching the rows' contrast.
    QColor divider = panel.lightness() < 128 ? Qt::white : Qt::black;
    divider.setAlphaF(0.1);
    painter.fillRect(QRect(0, kTitleBarHeight - 1, width(), 1), divider);
}

} // namespace vemora::toolkit
