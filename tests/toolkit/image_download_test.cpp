#include "app/toolkit/image_cache.h"
#include "app/toolkit/network_image_view.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

QByteArray greenPng() {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture server on loopback. "/green.png" is a picture; "/announced-large" announces a body far
// larger than a picture and "/growing" sends one without announcing it, both staying open after the
// first bytes; "/silent" never answers. It notes the path of every request.
class PictureServer {
public:
    PictureServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString address(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    const QStringList &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n"))
                return;
            const QString path = QString::fromLatin1(received->split(' ').value(1));
            received->clear();
            m_requests.append(path);
            answer(socket, path);
        });
    }

    static void answer(QTcpSocket *socket, const QString &path) {
        if (path == QLatin1String("/green.png")) {
            const QByteArray body = greenPng();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        } else if (path == QLatin1String("/announced-large")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\n\r\n" +
                          QByteArray(16 * 1024, 'x'));
        } else if (path == QLatin1String("/growing")) {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(1024 * 1024, 'x'));
        } else if (path != QLatin1String("/silent")) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
    }

    QTcpServer m_server;
    QStringList m_requests;
};

// The program's own picture cache over the real network loader, with the server's `keptPath` as the
// deployment's kept picture address.
class ImageDownloadTest : public ::testing::Test {
protected:
    ImageDownloadTest() {
        SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin(QStringLiteral("SqlitePlugin")));
    }

    void makeCache(const QString &keptPath, DownloadLimits limits = {}) {
        cache = std::make_unique<ImageCache>(std::make_unique<NetworkImageLoader>(limits),
                                             std::make_unique<DiskImageCache>(folder.path()),
                                             server.address(keptPath));
    }

    // A view as the screens make one, showing `url`, settled in a loaded or broken picture.
    std::unique_ptr<NetworkImageView> settledView(const QString &url) {
        auto view = std::make_unique<NetworkImageView>(nullptr, *cache);
        view->setErrorView(new QLabel("broken"));
        view->resize(60, 60);
        view->setUrl(url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->state() != NetworkImageView::State::Loading; }, 5000));
        return view;
    }

    engine::PluginRegistry registry;
    QTemporaryDir folder;
    PictureServer server;
    std::unique_ptr<ImageCache> cache;
};

TEST_F(ImageDownloadTest, TheKeptPictureComesOverHttpAndNoOtherAddressIsAsked) {
    makeCache("/green.png");
    const auto kept = settledView(server.address("/green.png"));
    ASSERT_EQ(kept->state(), NetworkImageView::State::Loaded);
    EXPECT_EQ(kept->image().pixelColor(5, 5), QColor(Qt::green));

    for (const QString &other : {server.address("/other.png"), server.address("/green.png?again")})
        EXPECT_EQ(settledView(other)->state(), NetworkImageView::State::Failed);
    EXPECT_EQ(server.requests(), QStringList{"/green.png"});
}

// A download that would cost too much, and the limits it is given.
struct CostlyDownload {
    const char *name;
    const char *path;
    DownloadLimits limits;
};

using vemora::testing::PrintTo;

class CostlyDownloadTest : public ImageDownloadTest, public ::testing::WithParamInterface<CostlyDownload> {};

TEST_P(CostlyDownloadTest, IsStoppedAsABrokenPictureAndNotAskedAgainAtOnce) {
    makeCache(GetParam().path, GetParam().limits);
    const QString address = server.address(GetParam().path);
    EXPECT_EQ(settledView(address)->state(), NetworkImageView::State::Failed);
    EXPECT_EQ(settledView(address)->state(), NetworkImageView::State::Failed) << "the row built again";
    EXPECT_EQ(server.requests(), QStringList{GetParam().path});
}

// The size cases have far more time than the test waits: only their size can stop them.
INSTANTIATE_TEST_SUITE_P(
    Downloads, CostlyDownloadTest,
    ::testing::Values(CostlyDownload{"AnnouncedPastTheSizeLimit", "/announced-large", {64 * 1024, 60s}},
                      CostlyDownload{"GrowingPastTheSizeLimit", "/growing", {64 * 1024, 60s}},
                      CostlyDownload{"NeverAnswered", "/silent", {64 * 1024, 300ms}}),
    vemora::testing::caseName);

} // namespace
