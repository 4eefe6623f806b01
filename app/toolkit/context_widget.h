#pragma once

#include "app/toolkit/app_localizations.h"

#include <QWidget>

namespace vemora::toolkit {

struct Theme;

// A widget whose content needs its build context: it makes that content once, when it is first shown
// in the view tree, because its translations and theme are found only there, never in its constructor.
class ContextWidget : public QWidget {
    Q_OBJECT
public:
    explicit ContextWidget(QWidget *parent = nullptr);

protected:
    // Makes the content; called once, before the widget is first shown.
    virtual void build() = 0;

    // The build context: the nearest providers above the widget.
    const AppLocalizations &texts() const;
    QString text(const char *key) const;
    const Theme &theme() const;

    void showEvent(QShowEvent *event) override;

private:
    bool m_built = false;
};

} // namespace vemora::toolkit
