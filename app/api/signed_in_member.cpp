/*
 * Reads the id from UserModel's current user on every call.
 */
#include "app/api/signed_in_member.h"

#include "app/models/user_model.h"

QString memberId() {
    return UserModel::instance().user().userId;
}
