#pragma once

#include "backend/document_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace vemora::bench {

// Another program for the live-query benchmarks: a child process with its own store, which raises the
// field "n" of one document by one each time it is asked (1, 2, ...).
class WriterProgram {
public:
    using Opener = std::function<std::unique_ptr<backend::DocumentStore>()>;

    WriterProgram(const Opener &open, const backend::DocumentPath &document) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        _child = fork();
        if (_child == 0) {
            close(pipeEnds[1]);
            const auto writer = open();
            char byte;
            std::int64_t n = 0;
            while (read(pipeEnds[0], &byte, 1) == 1)
                writer->update(document, {{backend::FieldPath::parse("n"), ++n}});
            _exit(0);
        }
        close(pipeEnds[0]);
        _toChild = pipeEnds[1];
    }
    ~WriterProgram() {
        if (_toChild >= 0)
            close(_toChild);
        if (_child > 0)
            waitpid(_child, nullptr, 0);
    }
    WriterProgram(const WriterProgram &) = delete;
    WriterProgram &operator=(const WriterProgram &) = delete;

    bool started() const { return _child > 0 && _toChild >= 0; }
    // Asks for the next update; false when the program is gone.
    bool writeNext() {
        const char byte = 1;
        return write(_toChild, &byte, 1) == 1;
    }

private:
    pid_t _child = -1;
    int _toChild = -1;
};

} // namespace vemora::bench
