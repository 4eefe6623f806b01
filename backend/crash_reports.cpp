/*
 * Appends each JSON object as one line to the file. The file is opened on every call in append
 * mode and created with mode 0644 if it is missing. A failed open or a short write throws
 * StoreError Unavailable with the system's error text.
 */
#include "backend/crash_reports.h"

#include "backend/store_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemora::backend {

void FolderCrashReports::append(const std::string &jsonObject) {
    const std::string line = jsonObject + "\n";
    const int file = ::open(_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, line.data(), line.size()) == ssize_t(line.size());
    // errno is saved before close, which could overwrite it.
    const int error = errno;
    if (file >= 0)
        ::close(file);
    if (!written)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot write " + _file.string() + ": " + std::strerror(error));
}

} // namespace vemora::backend
