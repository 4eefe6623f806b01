#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar along the top of a screen: a back arrow while there is a page below to go back to, the
// title, and the screen's actions at the right.
class AppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    // Without `onBack` the arrow closes the screen's own route.
    explicit AppBar(const QString &title = {}, std::function<void()> onBack = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *title() const { return m_title; }
    QToolButton *backButton() const { return m_back; }
    // Placed at the right, after those added before; the bar takes it over.
    void addAction(QWidget *action);

protected:
    // Whether there is a page to go back to, and the arrow's colour, depend on where the bar stands.
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_onBack;
    QToolButton *m_back;
    QLabel *m_title;
    QHBoxLayout *m_actions;
};
