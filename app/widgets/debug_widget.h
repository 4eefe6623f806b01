#pragma once

#include <QWidget>

// Stands where a development-only row would be and shows nothing.
class DebugWidget : public QWidget {
public:
    explicit DebugWidget(QWidget *parent = nullptr)
        : QWidget(parent) {
        setObjectName(QStringLiteral("DebugWidget"));
        setFixedSize(0, 0);
    }
};
