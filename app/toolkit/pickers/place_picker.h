#pragma once

#include "app/toolkit/pickers/place_list.h"

#include <QMetaType>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QAbstractButton;

namespace vemora::toolkit {

// What the place picker closes its page with.
struct PickedPlace {
    double latitude = 0;
    double longitude = 0;
    QString country;
    QString locality;
};

struct PlacePickerOptions {
    // The maps web service's key and language: this platform has no such service, so both are taken
    // and not used; the places come from the offline list.
    QString mapsKey;
    QString languageCode;
    double latitude = 0; // the point marked at first
    double longitude = 0;
    QString searchHint;
    QString nearbyHeading;
    QString findingPlaceText;
    QString noResultsText;
    QString unnamedPlaceText;
    QString confirmRowText;
};

// A search field, a row that confirms the marked point and the places nearest to it. Typing a name
// lists the matching places, nearest first; typing "latitude, longitude" marks that point. Tapping a
// place, or the confirm row, picks it: the picker closes the page it sits in with a PickedPlace.
// Leaving the page otherwise gives it no result.
class PlacePicker : public QWidget {
    Q_OBJECT
public:
    // A marked point further than this from every place has no name of its own.
    static constexpr double kNamedWithinKm = 30;

    PlacePicker(PlaceList places, PlacePickerOptions options, QWidget *parent = nullptr);

    // The marked point as it would be picked; its names are known once the look-up has run.
    PickedPlace markedPlace() const;

signals:
    void placePicked(const PickedPlace &place);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void markPoint(double latitude, double longitude);
    void lookUp();
    void onSearchEdited(const QString &text);
    void pick(const PickedPlace &place);

    PlaceList m_places;
    PlacePickerOptions m_options;
    double m_latitude;
    double m_longitude;
    bool m_lookedUp = false;
    QLineEdit *m_search;
    QAbstractButton *m_confirmRow;
    QLabel *m_confirmText;
    QLabel *m_markedName;
    QLabel *m_heading;
    QLabel *m_noResults;
    QListWidget *m_list;
};

} // namespace vemora::toolkit

Q_DECLARE_METATYPE(vemora::toolkit::PickedPlace)
