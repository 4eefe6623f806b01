#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::backend {

// The parameters of one statement, $1 first: texts in the server's text form, raw bytes (bytea) sent as
// they are, and NULLs.
class PgParams {
public:
    PgParams &text(std::string_view value) { return add(std::string(value), 0); }
    PgParams &integer(std::int64_t value) { return add(std::to_string(value), 0); }
    PgParams &bytes(std::string_view value) { return add(std::string(value), 1); }
    PgParams &null() {
        _values.emplace_back();
        _nulls.push_back(true);
        _formats.push_back(0);
        return *this;
    }

    std::size_t size() const { return _values.size(); }
    // libpq's arrays, valid while these parameters are neither changed nor moved.
    std::vector<const char *> pointers() const {
        std::vector<const char *> out;
        for (std::size_t i = 0; i < _values.size(); ++i)
            out.push_back(_nulls[i] ? nullptr : _values[i].data());
        return out;
    }
    std::vector<int> lengths() const {
        std::vector<int> out;
        for (const auto &value : _values)
            out.push_back(static_cast<int>(value.size()));
        return out;
    }
    const std::vector<int> &formats() const { return _formats; }

private:
    PgParams &add(std::string value, int format) {
        _values.push_back(std::move(value));
        _nulls.push_back(false);
        _formats.push_back(format);
        return *this;
    }

    std::vector<std::string> _values;
    std::vector<bool> _nulls;
    std::vector<int> _formats;
};

} // namespace vemora::backend
