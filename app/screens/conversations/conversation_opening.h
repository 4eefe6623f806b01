#pragma once

#include "app/datas/user.h"
#include "app/platform/document_reference.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class UserModel;

// What a tap on a conversation does before the chat opens: the row is marked read, then the other
// member is read. A member who no longer exists (no document, or none that names them) has both copies
// of the chat and the row removed, and gives none; a failing step fails the whole and removes nothing
// more.
QCoro::Task<std::optional<User>> prepareChat(UserModel &users, DocumentReference row, QString peerId);
