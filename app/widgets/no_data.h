#pragma once

#include <QWidget>

// What an empty list shows: the named icon, large, over a text.
class NoData : public QWidget {
    Q_OBJECT
public:
    NoData(const QString &iconName, const QString &text, QWidget *parent = nullptr);
};
