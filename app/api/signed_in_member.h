#pragma once

#include <QString>

// The signed-in member's id, read at the moment of the call: the member whom the data access speaks for.
// Work that waits reads it before its first wait, so that it finishes for the member who started it.
QString memberId();
