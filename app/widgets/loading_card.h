#pragma once

#include "app/toolkit/context_widget.h"
#include "app/widgets/corner_shape.h"

#include <QMargins>

struct LoadingCardOptions {
    CornerShape shape = CornerShape::card();
    QMargins margin{9, 9, 9, 9};
};

// The placeholder of a member card while it loads: a card with two shimmering bars at its bottom left.
class LoadingCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit LoadingCard(LoadingCardOptions options = {}, QWidget *parent = nullptr);

    const CornerShape &shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The shimmer takes its colours from the theme of the tree the card stands in.
    void build() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CornerShape m_shape;
    QWidget *m_shimmer = nullptr;
};
