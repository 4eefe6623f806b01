#pragma once

#include "app/platform/document_snapshot.h"

#include <QtGlobal>

// One step from a live query's previous result to its new one. Applied one after another, in order, to
// the previous result, the steps give the new one: removed takes out the entry at oldIndex, added puts
// `document` in at newIndex, modified takes out the entry at oldIndex and puts `document`, its new
// version, in at newIndex (the same index when it kept its place). For removed, `document` is the one
// taken out. The index a step does not use is -1.
struct DocumentChange {
    enum class Type { added, modified, removed };

    Type type = Type::added;
    qsizetype oldIndex = -1;
    qsizetype newIndex = -1;
    DocumentSnapshot document;
};
