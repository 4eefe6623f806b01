#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QPainter;

// The discover grid's first cell: the door to the public room of the member's country, on a gradient of
// the country's colours, with its flag.
class CountryChatTile : public QWidget {
    Q_OBJECT
public:
    CountryChatTile(QString countryCode, QString roomName, std::function<void()> onTap,
                    QWidget *parent = nullptr);

    // The pair of regional-indicator symbols of a two-letter code, in either case; the globe for any
    // other length.
    static QString _flagEmoji(const QString &countryCode);
    // The gradient's first and second colour for the code, in either case; the default pair for codes
    // without colours of their own, "GL" included.
    static std::pair<QColor, QColor> _gradientColors(const QString &countryCode);

    QSize sizeHint() const override { return {160, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintTile(QPainter &painter) const;

    QString m_countryCode;
    QString m_roomName;
    std::function<void()> m_onTap;
};
