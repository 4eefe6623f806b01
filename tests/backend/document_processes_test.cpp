#include "store_fixture.h"

#include <QProcess>

#include <set>

using namespace vemora::backend;

namespace {

class DocumentProcesses : public StoreTest {
protected:
    QStringList arguments(QStringList rest) { return QStringList{location()} + rest; }
};

INSTANTIATE_ON_EVERY_STORE(DocumentProcesses);

// A writer killed in the middle of a stream of adds: every add it reported is there, the file is readable.
TEST_P(DocumentProcesses, KilledWriterLosesNoAcknowledgedWrite) {
    store.reset();
    QProcess writer;
    writer.start(BACKEND_WRITER_PATH, QStringList{"add"} + arguments({"Stream"}));
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray output;
    while (output.count('\n') < 300 && writer.waitForReadyRead(10000))
        output += writer.readAllStandardOutput();
    writer.kill();
    writer.waitForFinished();
    output += writer.readAllStandardOutput();

    std::set<std::string> acknowledged;
    for (const QByteArray &line : output.split('\n'))
        if (line.size() == 20) // a last, half-printed line was not acknowledged
            acknowledged.insert(line.toStdString());
    ASSERT_GE(acknowledged.size(), 300u);

    const auto reopened = open();
    for (const auto &id : acknowledged)
        EXPECT_TRUE(reopened->get(DocumentPath::parse("Stream/" + id)).exists) << id;
    EXPECT_GE(reopened->count(Query{.collection = CollectionPath::parse("Stream")}),
              static_cast<std::int64_t>(acknowledged.size()));
    EXPECT_NO_THROW(reopened->set(DocumentPath::parse("Stream/after"), {{"ok", true}}));
}

TEST_P(DocumentProcesses, ConcurrentIncrementsAllCount) {
    const DocumentPath path = document("Users/counted");
    store->set(path, {{"name", "x"}});
    QProcess first, second;
    for (QProcess *p : {&first, &second})
        p->start(BACKEND_WRITER_PATH, QStringList{"increment"} + arguments({"Users/counted", "1000"}));
    for (QProcess *p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(store->get(path).data.at("count"), Value(2000));
}

} // namespace
