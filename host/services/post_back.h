#pragma once

#include <functional>
#include <mutex>

class QObject;

// Hands work from a store's thread back to the thread that made this, in the order it was posted, until
// closed: what is posted or still queued after the closing never runs.
class PostBack {
public:
    PostBack();
    ~PostBack();
    PostBack(const PostBack &) = delete;
    PostBack &operator=(const PostBack &) = delete;

    // From any thread.
    void post(std::function<void()> work);
    // On the thread that made this.
    void close();

private:
    std::mutex m_mutex;
    QObject *m_receiver;
};
