#pragma once

#include "backend/document_snapshot.h"

#include <cstddef>

namespace vemora::backend {

// One step from a live query's previous result to its new one. Applied one after another, in order, to
// the previous result, the steps give the new one: Removed takes out the entry at oldIndex, Added puts
// `document` in at newIndex, Modified takes out the entry at oldIndex and puts `document`, its new version,
// in at newIndex (the same index when it kept its place). For Removed, `document` is the one taken out.
// `document` lives as long as the listener's call.
struct DocumentChange {
    enum class Type { Added, Modified, Removed };

    Type type = Type::Added;
    std::size_t oldIndex = 0; // Removed and Modified
    std::size_t newIndex = 0; // Added and Modified
    const DocumentSnapshot *document = nullptr;
};

} // namespace vemora::backend
