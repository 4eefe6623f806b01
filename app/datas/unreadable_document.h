#pragma once

#include <QString>

#include <exception>

// Another program may write a document in any shape. One that this program cannot read is left out of
// what a screen shows, the rest is shown, and the log says so once for each document.
namespace UnreadableDocument {

void skip(const QString &path, const std::exception &why);

} // namespace UnreadableDocument
