#pragma once

#include "app/widgets/view_colour.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

struct SvgIconOptions {
    int width = 23;
    int height = 23;
    // Without one, the on-surface colour at 60 %.
    std::optional<ViewColour> colour;
};

// An SVG asset ("assets/icons/heart_icon.svg") drawn at a fixed size in one colour.
class SvgIcon : public QWidget {
    Q_OBJECT
public:
    explicit SvgIcon(QString assetPath, SvgIconOptions options = {}, QWidget *parent = nullptr);

    const QString &assetPath() const { return m_assetPath; }
    void setAssetPath(QString assetPath) {
        m_assetPath = std::move(assetPath);
        update();
    }
    // The colour it is drawn in, where it stands in the tree.
    QColor colour() const;

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_assetPath;
    std::optional<ViewColour> m_colour;
};
