#pragma once

#include <QString>

// An address, as a geocoder gives one for a position.
struct Place {
    QString name;
    QString street;
    QString isoCountryCode;
    QString country;
    QString postalCode;
    QString administrativeArea;
    QString subAdministrativeArea;
    QString locality;
    QString subLocality;
    QString thoroughfare;
    QString subThoroughfare;
};
