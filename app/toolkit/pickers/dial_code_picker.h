#pragma once

#include "app/toolkit/route.h"

#include <QPushButton>

namespace vemora::toolkit {

// A compact button showing the chosen country's dialling code ("+1"); pressing it opens the
// "Select Country" dialog through the navigator above it, and choosing a country there takes its code.
class DialCodePicker : public QPushButton {
    Q_OBJECT
public:
    explicit DialCodePicker(const QString &initialRegion = QStringLiteral("US"), QWidget *parent = nullptr);

    QString region() const { return m_region; }
    // "+" followed by the calling code's digits.
    QString dialCode() const { return text(); }
    void setRegion(const QString &region);

signals:
    void dialCodeChanged(const QString &dialCode);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openDialog();

    QString m_region;
    RouteHandle m_dialog;
};

} // namespace vemora::toolkit
