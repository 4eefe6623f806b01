#pragma once

#include "app/screens/member_lists/member_list_screen.h"

// Who liked the member and, after the swap, whom the member liked.
class ProfileLikesScreen : public MemberListScreen {
    Q_OBJECT
public:
    explicit ProfileLikesScreen(QWidget *parent = nullptr);
};

// Who visited the member's profile.
class ProfileVisitsScreen : public MemberListScreen {
    Q_OBJECT
public:
    explicit ProfileVisitsScreen(QWidget *parent = nullptr);
};

// Whom the member disliked.
class DislikedProfilesScreen : public MemberListScreen {
    Q_OBJECT
public:
    explicit DislikedProfilesScreen(QWidget *parent = nullptr);
};

// Whom the member blocked.
class BlockedProfilesScreen : public MemberListScreen {
    Q_OBJECT
public:
    explicit BlockedProfilesScreen(QWidget *parent = nullptr);
};
