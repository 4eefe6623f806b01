#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

class QPainter;

// A round 80 × 80 key of the keypad, transparent, with a white ripple spreading from where it is
// pressed.
class OtpKey : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 80;

    explicit OtpKey(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // What the key shows above its ripple.
    virtual void paintFace(QPainter &painter) = 0;

private:
    QVariantAnimation m_ripple;
    QPointF m_rippleOrigin;
};

// A digit key: its digit in white at size 30.
class OtpDigitKey final : public OtpKey {
    Q_OBJECT
public:
    explicit OtpDigitKey(int digit, QWidget *parent = nullptr);

protected:
    void paintFace(QPainter &painter) override;
};

// The backspace key: a white backspace icon.
class OtpBackspaceKey final : public OtpKey {
    Q_OBJECT
public:
    explicit OtpBackspaceKey(QWidget *parent = nullptr);

protected:
    void paintFace(QPainter &painter) override;
};

// A view shown as an icon button at least 80 × 80; the view draws itself.
class OtpIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 80;

    // The button takes `icon` over.
    explicit OtpIconButton(QWidget *icon, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override {}
};

// The white back arrow of the keypad's top row.
class OtpBackArrow final : public QAbstractButton {
    Q_OBJECT
public:
    explicit OtpBackArrow(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
