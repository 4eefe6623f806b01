#pragma once

#include "app/toolkit/context_widget.h"

#include <QString>
#include <QStringList>

class TextFormField;

// Asks why another member is reported, from six reasons or a typed one, and files the report.
class FlagUserDialog : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit FlagUserDialog(QString userId, QWidget *parent = nullptr);

    // The label of the chosen reason; empty until one is chosen.
    const QString &selectedReason() const { return m_selectedReason; }

protected:
    void build() override;

private:
    QWidget *_dialogContent(const QStringList &labels);
    void choose(const QString &label);
    void sendReport();

    QString m_userId;
    QString m_selectedReason;
    bool m_isOtherSelected = false;
    TextFormField *m_otherReason = nullptr;
};
