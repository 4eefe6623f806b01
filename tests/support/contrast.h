#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace vemora::testing {

// How bright a colour looks, from 0 (black) to 1 (white), as contrast between texts and their
// background is measured.
inline double relativeLuminance(const QColor &colour) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// From 1 (none) to 21 (black on white); a text reads well from 4.5, a control's outline from 3.
inline double contrastRatio(double luminance, double otherLuminance) {
    const auto [darker, lighter] = std::minmax(luminance, otherLuminance);
    return (lighter + 0.05) / (darker + 0.05);
}

inline double contrastRatio(const QColor &one, const QColor &other) {
    return contrastRatio(relativeLuminance(one), relativeLuminance(other));
}

// The strongest contrast any pixel of `area` in `shown` makes with `background`: what stands out of it
// (a text's strokes, a handle) at its most visible.
inline double strongestContrast(const QImage &shown, const QRect &area, const QColor &background) {
    double strongest = 1;
    const QRect inside = area & shown.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastRatio(shown.pixelColor(x, y), background));
    }
    return strongest;
}

// The average luminance of `area` in `shown`: a picture behind a text, as the eye evens it out.
inline double averageLuminance(const QImage &shown, const QRect &area) {
    double sum = 0;
    int pixels = 0;
    const QRect inside = area & shown.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x, ++pixels)
            sum += relativeLuminance(shown.pixelColor(x, y));
    }
    return pixels ? sum / pixels : 0;
}

} // namespace vemora::testing
