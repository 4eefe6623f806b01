#pragma once

#include "app/widgets/view_colour.h"

#include <QString>
#include <QWidget>

struct IconDiscOptions {
    int diameter = 100;
    int iconSide = 50;
    ViewColour disc = QPalette::Highlight;
    ViewColour icon = QColor(Qt::white);
};

// A named icon centred on a filled disc, as the account screens head their pages with.
class IconDisc : public QWidget {
    Q_OBJECT
public:
    explicit IconDisc(const QString &iconName, IconDiscOptions options = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ViewColour m_disc;
};
