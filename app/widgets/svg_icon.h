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

// A named icon ("heart_icon", the bundle's assets/icons/heart_icon.svg) drawn at a fixed size in one
// colour.
class SvgIcon : public QWidget {
    Q_OBJECT
public:
    explicit SvgIcon(QString iconName, SvgIconOptions options = {}, QWidget *parent = nullptr);

    const QString &iconName() const { return m_iconName; }
    void setIconName(QString iconName) {
        m_iconName = std::move(iconName);
        update();
    }
    // The colour it is drawn in, where it stands in the tree.
    QColor colour() const;

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    std::optional<ViewColour> m_colour;
};
