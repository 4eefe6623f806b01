#pragma once

#include "app/toolkit/context_widget.h"

namespace vemora::toolkit {

class Navigator;

// What every screen is: a page of the navigator that builds its content once it stands in the view
// tree, and fits the window at any size.
class Screen : public ContextWidget {
    Q_OBJECT
public:
    // How the body of a page fits the screen: it scrolls when the screen is smaller than it needs, or
    // it scrolls on its own (a list) and fills the screen.
    enum class Body { scrolled, scrollsItself };

    explicit Screen(QWidget *parent = nullptr);

protected:
    // The navigator the screen stands in.
    Navigator &navigator() const;

    // Lays out the page: `appBar` (none when null) over `body`, so that every screen can be used at the
    // window's smallest size.
    void setPage(QWidget *body, QWidget *appBar = nullptr, Body fit = Body::scrolled);
};

} // namespace vemora::toolkit
