#pragma once

#include <QCoroTask>

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <type_traits>
#include <utility>

namespace vemora::testing {

// Holds an object the way a screen holds its data access, and ends it the way a closing screen does,
// except that the object's memory is overwritten at once, as a reused allocation would be, and poisoned
// under AddressSanitizer: work that still reads the object afterwards fails there instead of passing by
// luck. The memory itself is given back only when the owner goes.
template <typename T> class ClosingOwner {
public:
    template <typename... Args>
    explicit ClosingOwner(Args &&...args)
        : object_(new (storage_) T(std::forward<Args>(args)...)) {}
    ~ClosingOwner() {
        if (object_)
            object_->~T();
        ASAN_UNPOISON_MEMORY_REGION(storage_, sizeof storage_);
    }
    ClosingOwner(const ClosingOwner &) = delete;
    ClosingOwner &operator=(const ClosingOwner &) = delete;

    T &operator*() const { return *object_; }

    void close() {
        object_->~T();
        object_ = nullptr;
        std::memset(storage_, 0xA5, sizeof storage_);
        ASAN_POISON_MEMORY_REGION(storage_, sizeof storage_);
    }

private:
    alignas(T) std::byte storage_[sizeof(T)];
    T *object_;
};

// A call started on an object whose owner closed straight after: the work to let run, and the owner's
// spoilt memory, kept until the work has been checked.
struct OrphanedCall {
    std::shared_ptr<void> closedOwner;
    QCoro::Task<> work;
};

// Makes an `Api` from `args`, starts `call` on it, closes its owner and hands back the work: the call's
// own task, or a finished one for calls that start their work and return.
template <typename Api, typename Call, typename... Args>
OrphanedCall startThenClose(Call call, Args &&...args) {
    auto owner = std::make_shared<ClosingOwner<Api>>(std::forward<Args>(args)...);
    using Result = decltype(call(**owner));
    QCoro::Task<> work = [&] {
        if constexpr (std::is_void_v<Result>) {
            call(**owner);
            return []() -> QCoro::Task<> { co_return; }();
        } else {
            return [](Result running) -> QCoro::Task<> { co_await std::move(running); }(call(**owner));
        }
    }();
    owner->close();
    return {std::move(owner), std::move(work)};
}

// A case of the tests that close an owner under running work: what to start on `Fixture`, and what shows
// that the work went on to its end all the same.
template <typename Fixture> struct OutlivedCall {
    const char *name;
    std::function<OrphanedCall(Fixture &)> start;
    std::function<bool(Fixture &)> finished;
};

template <typename Fixture> void PrintTo(const OutlivedCall<Fixture> &call, std::ostream *out) {
    *out << call.name;
}

} // namespace vemora::testing
