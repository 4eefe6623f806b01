#include "app/screens/home_screen.h"

#include "app/models/user_model.h"
#include "app/widgets/sign_out_button_card.h"
#include "app/widgets/styled_text.h"

#include <QVBoxLayout>

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(24);
    QLabel *name = styledText(UserModel::instance().user().userFullname, 22, QFont::Bold);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(new SignOutButtonCard);
    column->addStretch();
}
