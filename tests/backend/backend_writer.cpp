// Writes to a document store from a process of its own, for the tests of several processes.
//   backend_writer add <store> <collection>            adds documents until killed, printing each id
//                                                      once the add has returned
//   backend_writer increment <store> <document> <n>    increments the field "count" n times
//   backend_writer set <store> <document> <field> <i>  sets the document to {field: i}
// <store> is the folder of an embedded store or the postgresql:// address of a server.

#include "backend/document_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace vemora::backend;

int main(int argc, char **argv) {
    if (argc < 4)
        return 2;
    try {
        const auto opened = ServerAddress::looksLikeServerAddress(argv[2])
                                ? std::make_unique<DocumentStore>(ServerAddress(argv[2]))
                                : std::make_unique<DocumentStore>(std::filesystem::path(argv[2]));
        DocumentStore &store = *opened;
        if (std::strcmp(argv[1], "add") == 0) {
            const CollectionPath collection = CollectionPath::parse(argv[3]);
            for (std::int64_t i = 0;; ++i) {
                const DocumentPath path = store.add(collection, {{"i", i}});
                std::printf("%s\n", path.id().c_str());
                std::fflush(stdout);
            }
        }
        if (std::strcmp(argv[1], "increment") == 0 && argc == 5) {
            const DocumentPath path = DocumentPath::parse(argv[3]);
            for (int i = 0, n = std::atoi(argv[4]); i < n; ++i)
                store.update(path, {{FieldPath::parse("count"), Increment{std::int64_t{1}}}});
            return 0;
        }
        if (std::strcmp(argv[1], "set") == 0 && argc == 6) {
            store.set(DocumentPath::parse(argv[3]), {{argv[4], std::atoll(argv[5])}});
            return 0;
        }
    } catch (const StoreError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 2;
}
