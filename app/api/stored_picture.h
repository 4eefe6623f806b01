#pragma once

#include <QCoroTask>
#include <QString>

// Deletes the picture that `link` addresses in this object store. A picture that is gone already counts
// as deleted, so that a deletion stopped half-way can be run again to its end; a link that is not one of
// this store's download addresses (empty, or another store's) names nothing of ours and is left alone.
QCoro::Task<> deleteStoredPicture(QString link);

// The same for a member's photo or gallery picture, but for the deployment's kept picture
// (`kept_picture_url`), which may stand in for many members' photos and is nobody's to delete.
QCoro::Task<> deleteMemberPicture(QString link);
