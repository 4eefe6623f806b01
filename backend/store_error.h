#pragma once

#include <stdexcept>
#include <string>

namespace vemora::backend {

// Every failure of the document and object stores. The code names travel to the application as the
// error codes of the cloud services, so they keep the usual spelling of such services.
class StoreError : public std::runtime_error {
public:
    enum class Code {
        InvalidArgument, // malformed path, field path, value or query; nothing was written
        NotFound,        // the document or object named does not exist
        DataLoss,        // the database file is corrupt or of another program or format
        Unavailable,     // the folder or file cannot be opened, read or written
    };

    StoreError(Code code, const std::string &message)
        : std::runtime_error(message)
        , _code(code) {}

    Code code() const { return _code; }
    const char *codeName() const {
        switch (_code) {
        case Code::InvalidArgument:
            return "invalid-argument";
        case Code::NotFound:
            return "not-found";
        case Code::DataLoss:
            return "data-loss";
        case Code::Unavailable:
            return "unavailable";
        }
        return "unknown";
    }

private:
    Code _code;
};

// The store's own file or folder cannot be used any more: SQLite finds the database file damaged, or the
// file or its folder was removed or replaced after it was opened, so that what is written would go
// where nobody reads it. Every later write fails the same way; the program is meant to stop.
class UnusableStoreError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace vemora::backend
