#pragma once

#include <filesystem>
#include <string>

namespace vemora::backend {

// Where the programs' crash reports are kept: each report one JSON object.
class CrashReports {
public:
    virtual ~CrashReports() = default;
    // Throws StoreError(Unavailable) when the report cannot be kept.
    virtual void append(const std::string &jsonObject) = 0;
};

// One line per report in a file of the cloud folder (crash-reports.jsonl).
class FolderCrashReports : public CrashReports {
public:
    explicit FolderCrashReports(std::filesystem::path file)
        : _file(std::move(file)) {}

    // One write per line, so that lines from several processes never interleave.
    void append(const std::string &jsonObject) override;

private:
    std::filesystem::path _file;
};

} // namespace vemora::backend
