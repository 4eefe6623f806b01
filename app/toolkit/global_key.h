#pragma once

#include <QPointer>

namespace vemora::toolkit {

// An application-wide handle to one widget of the tree (the navigator, the messenger) for code that has
// no widget of its own to start a look-up from. The widget attaches itself when it is built; after a
// restart the new one takes the handle over, and a destroyed one leaves it empty.
template <typename T> class GlobalKey {
public:
    T *currentState() const { return m_state.data(); }
    void attach(T *state) { m_state = state; }

private:
    QPointer<T> m_state;
};

} // namespace vemora::toolkit
