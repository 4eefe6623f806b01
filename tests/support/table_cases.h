#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Table cases carry a `name`: a test prints and names each case by it, so that a failing case says which
// it is. A test file brings the printer beside its cases with `using vemora::testing::PrintTo;` and names
// its cases with `INSTANTIATE_TEST_SUITE_P(..., vemora::testing::caseName)`.

namespace vemora::testing {

template <typename Case>
concept NamedCase = requires(const Case &tableCase) { std::string(tableCase.name); };

template <NamedCase Case> void PrintTo(const Case &tableCase, std::ostream *out) {
    *out << tableCase.name;
}

struct CaseName {
    template <NamedCase Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return std::string(info.param.name);
    }
};

inline constexpr CaseName caseName;

} // namespace vemora::testing
