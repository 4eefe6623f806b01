#pragma once

#include <QColor>
#include <QString>

#include <chrono>

struct ScaffoldMessageOptions {
    QColor bgcolor = QColor(0xFF2884DF);
    std::chrono::milliseconds duration = std::chrono::seconds(5);
};

// Shows a message bar through the application's messenger (scaffoldMessengerKey), after any that are
// showing; nothing while there is no messenger yet.
void showScaffoldMessage(const QString &text, ScaffoldMessageOptions options = {});
// Takes the bar showing now away, for a success that makes a failure's bar stale.
void hideCurrentScaffoldMessage();
