#pragma once

#include "app/platform/document_reference.h"

class UserModel;

// While it lives, the signed-in member's document is followed into the model: each stored version
// replaces the model's record, a deleted document changes nothing. However many followers live, the
// model listens once, so a change of the document reaches the model's listeners once; the listening
// ends with the last follower. A failed listening ends and is told to every follower's `onError` (a
// follower without one ignores it); the next follower made opens it anew.
class UserDocumentFollower {
public:
    using ErrorCallback = DocumentReference::ErrorCallback;

    UserDocumentFollower(UserModel &model, ErrorCallback onError);
    ~UserDocumentFollower();
    // The model knows its followers by address.
    UserDocumentFollower(const UserDocumentFollower &) = delete;
    UserDocumentFollower &operator=(const UserDocumentFollower &) = delete;

private:
    friend class UserModel;

    UserModel &m_model;
    ErrorCallback m_onError;
};
