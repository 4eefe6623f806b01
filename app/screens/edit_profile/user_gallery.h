#pragma once

#include "app/datas/user.h"

#include <QList>
#include <QWidget>

class GalleryImageCard;

// The member's nine gallery slots in three columns of square cards, slot i showing "image_" + i of the
// member's gallery, or nothing when that key is absent.
class UserGallery : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 9;

    explicit UserGallery(QColor primary, QWidget *parent = nullptr);

    void showMember(const User &member);
    GalleryImageCard *card(int slotIndex) const { return m_cards.at(slotIndex); }

private:
    QList<GalleryImageCard *> m_cards;
};
