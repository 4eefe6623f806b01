#pragma once

#include "app/helpers/app_helper.h"
#include "app/toolkit/context_widget.h"

#include <QCoroTask>

// The profile tab's card about the program: the about screen, sharing it, rating it, the privacy
// policy and the terms of service. A failed link is recorded with its reason; the member sees nothing.
class AppSectionCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit AppSectionCard(AppHelper appHelper, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    // Awaits `operation` and records its failure under `reason`.
    static QCoro::Task<> recordFailure(QCoro::Task<> operation, QString reason);

    AppHelper m_appHelper;
};
