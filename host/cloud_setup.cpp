/*
 * Sets up the cloud server's database for the command line. It finds the server, makes the schema
 * and every query shape's index, and reports the outcome as a printed line and an exit code.
 */
#include "host/cloud_setup.h"

#include "backend/postgres/pg_setup.h"
#include "host/cloud_query_shapes.h"
#include "host/services/cloud_location.h"

#include <cstdio>
#include <stdexcept>

namespace {

// Found, and any value outside the enum, fall through to the default phrase.
const char *schemaDone(vemora::backend::pg_schema::Opened schema) {
    using vemora::backend::pg_schema::Opened;
    switch (schema) {
    case Opened::Made:
        return "the schema made";
    case Opened::Upgraded:
        return "the schema brought up to date";
    case Opened::Found:
        break;
    }
    return "the schema there already";
}

} // namespace

int setUpCloud() {
    try {
        const CloudLocation location = cloudLocation({});
        // A location without a server is refused here and reaches the catch, which gives 1.
        if (!location.server)
            throw std::runtime_error("no cloud server is set (the cloud_url setting, or VEMORA_CLOUD_URL)");
        const vemora::backend::PgSetUp done =
            vemora::backend::setUpDatabase(*location.server, cloudQueryShapes());
        // What was made, and never where: the address holds the password.
        std::printf("Vemora set up the cloud: %s, %lld query indexes made, %lld there already\n",
                    schemaDone(done.schema), static_cast<long long>(done.indexesMade),
                    static_cast<long long>(done.indexesThere));
        // Only a completed setup gives 0; any std::exception thrown above prints its text and
        // gives 1.
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Vemora cannot set up the cloud: %s\n", error.what());
        return 1;
    }
}
