/*
 * Loads places from a JSON file into a PlaceList and answers two queries on it. search filters by
 * an accent- and case-blind substring and orders the matches by distance from a point; nearest
 * returns the closest place. kmBetween is the haversine formula on a sphere of 6371 km, used by
 * both queries and by callers.
 */
#include "app/toolkit/pickers/place_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vemora::toolkit {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// "São Paulo" is found by "sao paulo": letters without their marks, in lower case.
QString folded(const QString &text) {
    QString plain;
    // NFD splits "ã" into "a" plus a combining tilde, which is a non-spacing mark and is dropped.
    // Case folding then finishes the match.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    return plain.toCaseFolded();
}

} // namespace

double kmBetween(double lat1, double lng1, double lat2, double lng2) {
    const double dLat = radians(lat2 - lat1);
    const double dLng = radians(lng2 - lng1);
    const double a = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::pow(std::sin(dLng / 2), 2);
    // Rounding can push sqrt(a) just above 1, outside asin's domain, so it is capped. Example:
    // (0,0) to (0,1) gives a ≈ 7.6e-5 and about 111.2 km.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

PlaceList PlaceList::fromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the places file " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isArray())
        throw std::runtime_error("the places file " + path.toStdString() +
                                 " is not a JSON array: " + error.errorString().toStdString());
    QList<Place> places;
    for (const QJsonValue &entry : document.array()) {
        // An entry that is not an object, or lacks a key, gives empty names or 0 coordinates
        // instead of an error.
        const QJsonObject place = entry.toObject();
        places.append({place.value("locality").toString(), place.value("country").toString(),
                       place.value("lat").toDouble(), place.value("lng").toDouble()});
    }
    return PlaceList(std::move(places));
}

QList<Place> PlaceList::search(const QString &text, double latitude, double longitude) const {
    const QString wanted = folded(text.trimmed());
    QList<std::pair<double, Place>> found;
    for (const Place &place : m_places) {
        // A blank text folds to "", which every string contains, so every place matches.
        if (folded(place.locality).contains(wanted) || folded(place.country).contains(wanted))
            found.append({kmBetween(latitude, longitude, place.latitude, place.longitude), place});
    }
    // The sort is stable, so places at equal distance keep their file order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Place> places;
    for (const auto &[distance, place] : found)
        places.append(place);
    return places;
}

const Place *PlaceList::nearest(double latitude, double longitude) const {
    const auto closest =
        std::min_element(m_places.begin(), m_places.end(), [&](const Place &a, const Place &b) {
            return kmBetween(latitude, longitude, a.latitude, a.longitude) <
                   kmBetween(latitude, longitude, b.latitude, b.longitude);
        });
    return closest == m_places.end() ? nullptr : &*closest;
}

} // namespace vemora::toolkit
