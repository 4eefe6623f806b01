#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// One post of the announcement channel: its picture, when it is a picture post with an address, then
// its text when it has one, and its time at the bottom right.
class AnnouncementMessageCard : public QWidget {
    Q_OBJECT
public:
    AnnouncementMessageCard(bool isImage, std::optional<QString> imageUrl, std::optional<QString> text,
                            QString timeText, QColor faded, QWidget *parent = nullptr);

    void setTimeText(const QString &timeText);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_time;
};
