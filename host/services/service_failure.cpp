/*
 * Turns the exception being handled into a code and message by rethrowing it and catching by type,
 * most specific first.
 */
#include "host/services/service_failure.h"

#include "backend/store_error.h"
#include "host/services/unusable_store.h"

#include <exception>

ServiceError currentServiceError() {
    try {
        throw;
    } catch (const ServiceFailure &failure) {
        return {failure.code(), QString::fromStdString(failure.what())};
    } catch (const vemora::backend::StoreError &error) {
        // An unusable store also queues the program's stop, yet the caller still gets this error's
        // code.
        stopIfTheStoreIsUnusable(error);
        return {QString::fromLatin1(error.codeName()), QString::fromStdString(error.what())};
    } catch (const std::exception &error) {
        return {QStringLiteral("internal"), QString::fromStdString(error.what())};
    }
}
