#pragma once

#include <QWidget>

#include "app/helpers/app_localizations.h"

namespace vemora::toolkit {

class Navigator;
struct Theme;

// What every screen is: a widget that builds its content once, when it first stands in the view tree,
// because its translations, theme and navigator are found only there, never in its constructor.
class Screen : public QWidget {
    Q_OBJECT
public:
    // How the body of a page fits the screen: it scrolls when the screen is smaller than it needs, or
    // it scrolls on its own (a list) and fills the screen.
    enum class Body { scrolled, scrollsItself };

    explicit Screen(QWidget *parent = nullptr);

    bool isBuilt() const { return m_built; }

protected:
    // Makes the content; called once, before the screen is first shown.
    virtual void build() = 0;

    // The build context: the nearest providers above the screen.
    const AppLocalizations &texts() const;
    QString text(const char *key) const;
    const Theme &theme() const;
    Navigator &navigator() const;

    // Lays out the page: `appBar` (none when null) over `body`, so that every screen can be used at the
    // window's smallest size.
    void setPage(QWidget *body, QWidget *appBar = nullptr, Body fit = Body::scrolled);

    void showEvent(QShowEvent *event) override;

private:
    bool m_built = false;
};

} // namespace vemora::toolkit
