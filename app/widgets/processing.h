#pragma once

#include "app/toolkit/context_widget.h"

#include <optional>

class QLabel;

// The busy view: the progress indicator over a text (the translation of "processing" unless one is
// given) and the translation of "please_wait".
class Processing : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit Processing(std::optional<QString> text = std::nullopt, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    std::optional<QString> m_text;
    QLabel *m_title;
    QLabel *m_pleaseWait;
};
