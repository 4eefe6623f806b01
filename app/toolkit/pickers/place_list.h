#pragma once

#include <QList>
#include <QString>

namespace vemora::toolkit {

// The offline list of places the place picker offers, shipped beside the program.
inline constexpr char kPlacesAsset[] = "assets/places/places.json";

struct Place {
    QString locality;
    QString country;
    double latitude = 0;
    double longitude = 0;
};

// Great-circle distance in kilometres. The geo plug-in has its own, but it lives in a layer above the
// toolkit.
double kmBetween(double lat1, double lng1, double lat2, double lng2);

class PlaceList {
public:
    PlaceList() = default;
    explicit PlaceList(QList<Place> places)
        : m_places(std::move(places)) {}
    // Reads a JSON array of {"locality", "country", "lat", "lng"}; throws std::runtime_error saying why
    // the file cannot be used.
    static PlaceList fromFile(const QString &path);

    const QList<Place> &places() const { return m_places; }
    // The places whose locality or country contains `text` (ignoring case and accents; every place for
    // a blank text), nearest to the point first.
    QList<Place> search(const QString &text, double latitude, double longitude) const;
    // The place nearest to the point; nullptr when the list is empty.
    const Place *nearest(double latitude, double longitude) const;

private:
    QList<Place> m_places;
};

} // namespace vemora::toolkit
