/*
 * Finds values by their type through the chain of Provider widgets above a widget, nearest first,
 * and keeps a single child covering the provider's whole area.
 */
#include "app/toolkit/provider.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vemora::toolkit {

namespace {

// The demangled buffer is malloc'd and freed through the unique_ptr; when demangling fails, the
// raw mangled name is used instead.
std::string readableName(const std::type_info &type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

} // namespace

ProviderNotFound::ProviderNotFound(const std::type_info &type)
    : std::runtime_error("No provider of " + readableName(type) + " above this widget") {}

Provider::Provider(QWidget *parent)
    : QWidget(parent) {}

void Provider::setChild(QWidget *child) {
    m_child = child;
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
}

void Provider::resizeEvent(QResizeEvent *) {
    if (m_child)
        m_child->setGeometry(rect());
}

// Inner providers shadow outer ones only for the types they provide; any other type is looked for
// further up.
void *Provider::find(const QWidget *context, std::type_index type) {
    for (auto *scope = nearestAncestor<Provider>(context); scope;
         scope = nearestAncestor<Provider>(scope->parentWidget())) {
        const auto it = scope->m_values.find(type);
        if (it != scope->m_values.end())
            return it->second;
    }
    return nullptr;
}

} // namespace vemora::toolkit
