/*
 * Puts a search field, a confirm row and a result list over a PlaceList and keeps them in step
 * with one marked point. markPoint stores the point and defers lookUp to the event loop. lookUp
 * names the point with markedPlace and refills the list, either with the places nearest the point
 * or with every match for the typed name. A click on a row, or on the confirm row once a look-up
 * has run, goes to pick, which emits placePicked and closes the enclosing Route with the place.
 */
#include "app/toolkit/pickers/place_picker.h"

#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace vemora::toolkit {

namespace {

constexpr int kPlaceRole = Qt::UserRole;
constexpr int kDistanceRole = Qt::UserRole + 1;
constexpr int kRowHeight = 60;
// The nearby list is a short one: the places further away are found by searching.
constexpr int kNearbyCount = 20;

// Under 10 km one decimal shows, otherwise whole kilometres: 3.14 gives "3.1 km" and 12.6 gives
// "13 km".
QString distanceText(double km) {
    return km < 10 ? QStringLiteral("%1 km").arg(km, 0, 'f', 1) : QStringLiteral("%1 km").arg(qRound(km));
}

QString coordinatesText(double latitude, double longitude) {
    return QStringLiteral("%1, %2").arg(latitude, 0, 'f', 4).arg(longitude, 0, 'f', 4);
}

// "13.7563, 100.5018" as a point; nothing for any other text.
std::optional<std::pair<double, double>> pointIn(const QString &text) {
    // Two signed decimals separated by a comma or by spaces: "13.7 100.5" matches too. ".5, 10"
    // does not, since a digit must come before the point.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(-?\d+(?:\.\d+)?)\s*[,\s]\s*(-?\d+(?:\.\d+)?)\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double latitude = match.captured(1).toDouble();
    const double longitude = match.captured(2).toDouble();
    // A pair outside ±90 latitude or ±180 longitude is not a point, so "95, 10" is searched as a
    // name.
    if (std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return std::nullopt;
    return std::pair{latitude, longitude};
}

// The locality, and under it the country and how far the place is from the marked point.
class PlaceRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const Theme &theme = Theme::of(option.widget);
        const auto place = index.data(kPlaceRole).value<PickedPlace>();
        const QRect area = option.rect.adjusted(20, 8, -20, -8);
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.onSurfaceAt(0.05));
        QFont name = option.font;
        name.setPixelSize(16);
        painter->setFont(name);
        painter->setPen(theme.onSurface);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop, place.locality);
        QFont detail = option.font;
        detail.setPixelSize(13);
        painter->setFont(detail);
        painter->setPen(theme.onSurfaceAt(0.6));
        // The country and distance sit at the bottom of the inset area and the locality at its
        // top, so the 60 px row holds both lines.
        painter->drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                          place.country + QStringLiteral(" · ") +
                              distanceText(index.data(kDistanceRole).toDouble()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }
};

// The row that confirms the marked point: a button, so that it takes taps and the keyboard, drawn as
// a card holding its texts.
class TapRow : public QAbstractButton {
public:
    TapRow() { setCursor(Qt::PointingHandCursor); }

protected:
    void paintEvent(QPaintEvent *) override {
        const Theme &theme = Theme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(theme.primary, 2) : Qt::NoPen);
        painter.setBrush(theme.onSurfaceAt(isDown() ? 0.12 : 0.06));
        // Insetting by 1 px keeps the 2 px focus pen, which straddles the outline, inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

QLabel *label(int pixelSize, bool bold = false) {
    auto *text = new QLabel;
    // Place names come from outside the program.
    text->setTextFormat(Qt::PlainText);
    QFont font = text->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    text->setFont(font);
    return text;
}

} // namespace

PlacePicker::PlacePicker(PlaceList places, PlacePickerOptions options, QWidget *parent)
    : QWidget(parent)
    , m_places(std::move(places))
    , m_options(std::move(options))
    , m_latitude(m_options.latitude)
    , m_longitude(m_options.longitude)
    , m_search(new QLineEdit)
    , m_confirmRow(new TapRow)
    , m_confirmText(label(16, true))
    , m_markedName(label(14))
    , m_heading(label(14, true))
    , m_noResults(label(16))
    , m_list(new QListWidget) {
    m_search->setPlaceholderText(m_options.searchHint);
    m_search->setClearButtonEnabled(true);

    m_confirmText->setText(m_options.confirmRowText);
    m_markedName->setWordWrap(true);
    auto *confirmLayout = new QVBoxLayout(m_confirmRow);
    confirmLayout->setContentsMargins(20, 10, 20, 10);
    confirmLayout->setSpacing(2);
    confirmLayout->addWidget(m_confirmText);
    confirmLayout->addWidget(m_markedName);
    // The labels let mouse events through, so a press on their text reaches the button underneath.
    for (QLabel *text : {m_confirmText, m_markedName})
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_confirmRow->setObjectName(QStringLiteral("confirmRow"));

    m_heading->setText(m_options.nearbyHeading);
    m_noResults->setText(m_options.noResultsText);
    m_noResults->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noResults->hide();

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new PlaceRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search);
    layout->addWidget(m_confirmRow);
    layout->addWidget(m_heading);
    layout->addWidget(m_noResults, 1);
    // The no-results label and the list share the stretch, and each look-up shows exactly one of
    // them.
    layout->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textChanged, this, &PlacePicker::onSearchEdited);
    connect(m_confirmRow, &QAbstractButton::clicked, this, [this] {
        // Until the pending look-up for the current point has run, its names are unknown, and a
        // click is ignored.
        if (m_lookedUp)
            pick(markedPlace());
    });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pick(item->data(kPlaceRole).value<PickedPlace>()); });
    // Marking the starting point last queues the first look-up with every widget and connection in
    // place.
    markPoint(m_latitude, m_longitude);
}

void PlacePicker::showEvent(QShowEvent *) {
    // The theme is known once the picker sits in the view tree.
    const Theme &theme = Theme::of(this);
    const auto colour = [](const QColor &c) {
        // HexArgb keeps the alpha of the faded onSurfaceAt colours; plain name() would drop it and
        // draw them opaque.
        return QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb));
    };
    m_confirmText->setStyleSheet(colour(theme.primary));
    m_markedName->setStyleSheet(colour(theme.onSurfaceAt(0.6)));
    m_heading->setStyleSheet(colour(theme.onSurface));
    m_noResults->setStyleSheet(colour(theme.onSurfaceAt(0.6)));
}

PickedPlace PlacePicker::markedPlace() const {
    PickedPlace marked{.latitude = m_latitude, .longitude = m_longitude};
    // An empty list leaves only the coordinates. Beyond kNamedWithinKm the nearest place still
    // gives the country, but the locality becomes unnamedPlaceText: a point 45 km from the nearest
    // town keeps only that town's country.
    if (const Place *nearest = m_places.nearest(m_latitude, m_longitude)) {
        marked.country = nearest->country;
        const bool named =
            kmBetween(m_latitude, m_longitude, nearest->latitude, nearest->longitude) <= kNamedWithinKm;
        marked.locality = named ? nearest->locality : m_options.unnamedPlaceText;
    }
    return marked;
}

void PlacePicker::markPoint(double latitude, double longitude) {
    m_latitude = latitude;
    m_longitude = longitude;
    m_lookedUp = false;
    m_markedName->setText(m_options.findingPlaceText);
    // The look-up runs once the page is on screen, so that opening it never waits for the list; a
    // point typed quickly again replaces the one waiting.
    QTimer::singleShot(0, this, [this, latitude, longitude] {
        // The timer captured the point it was queued for. If another point has been marked since,
        // or a look-up already ran for this one, it does nothing, so only the latest point is
        // looked up, once.
        if (latitude == m_latitude && longitude == m_longitude && !m_lookedUp)
            lookUp();
    });
}

void PlacePicker::lookUp() {
    m_lookedUp = true;
    const PickedPlace marked = markedPlace();
    m_markedName->setText(QStringList{marked.locality, marked.country}.join(QStringLiteral(", ")) +
                          QStringLiteral("\n") + coordinatesText(m_latitude, m_longitude));

    const QString text = m_search->text().trimmed();
    // A coordinate pair in the field counts as no name, so the list shows the places nearest the
    // new point, under the nearby heading.
    const bool nearby = text.isEmpty() || pointIn(text);
    // An empty search matches every place, so nearby mode is the whole list ordered by distance,
    // cut to the first kNearbyCount.
    QList<Place> places = m_places.search(nearby ? QString() : text, m_latitude, m_longitude);
    if (nearby)
        places = places.mid(0, kNearbyCount);
    m_list->clear();
    for (const Place &place : places) {
        auto *item = new QListWidgetItem(place.locality, m_list);
        item->setData(kPlaceRole, QVariant::fromValue(PickedPlace{place.latitude, place.longitude,
                                                                  place.country, place.locality}));
        item->setData(kDistanceRole, kmBetween(m_latitude, m_longitude, place.latitude, place.longitude));
    }
    m_heading->setVisible(nearby);
    m_noResults->setVisible(places.isEmpty());
    m_list->setVisible(!places.isEmpty());
}

void PlacePicker::onSearchEdited(const QString &text) {
    // A valid pair moves the mark, which is looked up later. Any other text, empty included,
    // reruns the look-up at once for the current mark.
    if (const auto point = pointIn(text))
        markPoint(point->first, point->second);
    else
        lookUp();
}

void PlacePicker::pick(const PickedPlace &place) {
    emit placePicked(place);
    // With no Route among the ancestors, only the signal tells of the choice.
    if (auto *route = nearestAncestor<Route>(this))
        Navigator::of(this).removeRoute(route->handle(), QVariant::fromValue(place));
}

} // namespace vemora::toolkit
