#pragma once

#include "app/datas/user.h"
#include "app/toolkit/screen.h"
#include "app/toolkit/theme.h"

#include <QCoroTask>

class ProfilePictures;
class ProfileScreenState;
class QScrollArea;

// One member's profile: their pictures and details, and what the signed-in member does about them.
// Opened as a page, or as a dialog that a tap outside closes.
class ProfileScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    ProfileScreen(User user, bool showActionButtons, bool hideChatButton, QWidget *parent = nullptr);

    ProfileScreenState &state() const { return *m_state; }

    // As a dialog: as wide as the dialog may be, and as high as the window lets it.
    QSize sizeHint() const override { return {kDialogWidth, 2000}; }

protected:
    void build() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kDialogWidth = 420;

    // Everything that depends on the signed-in member: made again whenever that member changes.
    void redraw();
    // The parts that show the like and dislike flags.
    void showFlags();
    QWidget *body();
    QWidget *details();
    QWidget *topBar();
    QWidget *heartButton();
    QWidget *_buildButtons();
    QWidget *_rowProfileInfo(QWidget *icon, const QString &text);
    QWidget *reportAndBlock();
    bool isDialog() const;
    // Sizes the pictures and the bar over them for the room the screen has now.
    void fitPictures();

    void _likeUser();
    void _blockUser();
    QCoro::Task<> blockShownMember();
    void _openConversation();
    void _onAdminActions(const QString &value);
    void showLikeSent();
    void showMatch();

    ProfileScreenState *m_state;
    bool m_showActionButtons;
    bool m_hideChatButton;
    // The top bar's look: the theme with the back arrow in the primary colour.
    vemora::toolkit::Theme m_barTheme;
    QScrollArea *m_scroll = nullptr;
    ProfilePictures *m_pictures = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_bottomBar = nullptr;
};
