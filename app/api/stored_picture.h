#pragma once

#include <QCoroTask>
#include <QString>

// Deletes the picture that `link` addresses in this object store. A picture that is gone already counts
// as deleted, so that a deletion stopped half-way can be run again to its end; a link that is not one of
// this store's download addresses (empty, or another store's), or that the store refuses to follow out
// of itself, names nothing of ours and is left alone.
QCoro::Task<> deleteStoredPicture(QString link);

// True when `link` addresses an object of this store under `folder`/`memberId`/, where the member's
// own program puts what the member uploads. Links come from documents that others can write, so this
// is what lets a member's program delete a picture.
bool isUploadOf(const QString &link, const QString &folder, const QString &memberId);

// The same for a member's photo or gallery picture, but for the deployment's kept picture
// (`kept_picture_url`), which may stand in for many members' photos and is nobody's to delete.
QCoro::Task<> deleteMemberPicture(QString link);
