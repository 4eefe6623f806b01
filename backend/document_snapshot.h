#pragma once

#include "backend/document_path.h"
#include "backend/value.h"

namespace vemora::backend {

// A document as read: a missing document gives exists == false and empty data.
struct DocumentSnapshot {
    DocumentPath path;
    bool exists = false;
    Map data;

    std::string id() const { return path.id(); }
    bool operator==(const DocumentSnapshot &) const = default;
};

} // namespace vemora::backend
