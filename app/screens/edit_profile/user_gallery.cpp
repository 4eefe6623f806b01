#include "app/screens/edit_profile/user_gallery.h"

#include "app/screens/edit_profile/gallery_image_card.h"

#include <QGridLayout>

UserGallery::UserGallery(QColor primary, QWidget *parent)
    : QWidget(parent) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < kSlots; ++i) {
        auto *card = new GalleryImageCard(i, primary);
        grid->addWidget(card, i / 3, i % 3);
        m_cards.append(card);
    }
}

void UserGallery::showMember(const User &member) {
    for (GalleryImageCard *card : m_cards) {
        const QVariant link = member.userGallery.value(QStringLiteral("image_%1").arg(card->slotIndex()));
        card->setImageLink(link.isValid() ? std::optional(link.toString()) : std::nullopt);
    }
}
