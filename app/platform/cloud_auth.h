#pragma once

#include "engine/method_channel.h"

#include <QCoroTask>
#include <QString>

#include <optional>

struct CloudUser {
    QString uid;
    bool isAnonymous = false;
};

// The authentication session of this process: nobody until something signs in.
class CloudAuth {
public:
    static CloudAuth &instance();

    QCoro::Task<std::optional<CloudUser>> currentUser() const;
    // Signs in a local user without credentials; keeps the current one when there is one.
    QCoro::Task<CloudUser> signInAnonymously() const;
    QCoro::Task<> signOut() const;

private:
    CloudAuth();

    engine::MethodChannel m_channel;
};
