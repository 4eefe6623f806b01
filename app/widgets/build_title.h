#pragma once

#include <QWidget>

// A section's title row: the named icon and the title, both in the primary colour.
class BuildTitle : public QWidget {
    Q_OBJECT
public:
    BuildTitle(const QString &iconName, const QString &title, QWidget *parent = nullptr);
};
