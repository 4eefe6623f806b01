#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// The busy view: the progress indicator over a text (the translation of "processing" unless one is
// given) and the translation of "please_wait".
class Processing : public QWidget {
    Q_OBJECT
public:
    explicit Processing(std::optional<QString> text = std::nullopt, QWidget *parent = nullptr);

protected:
    // The translations are looked up once the view stands in the tree.
    void showEvent(QShowEvent *event) override;

private:
    std::optional<QString> m_text;
    QLabel *m_title;
    QLabel *m_pleaseWait;
    bool m_translated = false;
};
