#pragma once

#include "app/toolkit/context_widget.h"

class QHBoxLayout;
class QLabel;
namespace vemora::toolkit {
class NetworkImageView;
}

// The head of the profile tab, on the primary colour: the member's photo, first name and age, place,
// and the ways to view the own profile, open the settings and edit the profile. Drawn from the record
// that UserModel holds, again whenever the model announces a change.
class ProfileBasicInfoCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ProfileBasicInfoCard(QWidget *parent = nullptr);

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fills the photo, name and place from the model's record.
    void draw();

    vemora::toolkit::NetworkImageView *m_photo = nullptr;
    QLabel *m_nameAndAge = nullptr;
    QLabel *m_locality = nullptr;
    QLabel *m_country = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
