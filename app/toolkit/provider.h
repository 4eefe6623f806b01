#pragma once

#include <QWidget>

#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace vemora::toolkit {

// A look-up through the build context that found nothing above the widget.
class ProviderNotFound : public std::runtime_error {
public:
    explicit ProviderNotFound(const std::type_info &type);
};

// The nearest widget of type T at or above `context`.
template <typename T> T *nearestAncestor(const QWidget *context) {
    for (auto *w = const_cast<QWidget *>(context); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

// Hands values (models, the theme, the translation table) to every widget below it, and shows one child
// filling it. Values are not owned: the models outlive the view tree, and a restart builds new scopes.
class Provider : public QWidget {
    Q_OBJECT
public:
    explicit Provider(QWidget *parent = nullptr);

    template <typename T> void provide(T *value) { m_values[std::type_index(typeid(T))] = value; }
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

    // The value of type T from the nearest provider above `context`, or nullptr.
    template <typename T> static T *maybeOf(const QWidget *context) {
        return static_cast<T *>(find(context, std::type_index(typeid(T))));
    }
    // Like maybeOf, but throws ProviderNotFound naming the type.
    template <typename T> static T &of(const QWidget *context) {
        if (auto *value = maybeOf<T>(context))
            return *value;
        throw ProviderNotFound(typeid(T));
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static void *find(const QWidget *context, std::type_index type);

    std::unordered_map<std::type_index, void *> m_values;
    QWidget *m_child = nullptr;
};

} // namespace vemora::toolkit
