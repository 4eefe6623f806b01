/*
 * Checks the asset folder of the source tree. Each language JSON must parse to an object, hold
 * exactly English's keys with non-blank string values, and name its own language. Each SVG icon
 * must have a 24 by 24 view box and leave enough opaque pixels when drawn at 48 by 48. Each
 * picture the screens name must load. Paths are built from the VEMORA_SOURCE_DIR macro, so the
 * files are read from where the build was configured.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The macro is joined to the literal by string-literal concatenation, so VEMORA_SOURCE_DIR must
// expand to a string literal.
QString assetPath(const QString &relative) {
    return QStringLiteral(VEMORA_SOURCE_DIR "/assets/") + relative;
}

// EXPECT rather than ASSERT is used because gtest ASSERTs need a void function. On a missing file
// or bad JSON the test carries on, and this returns an empty object.
QJsonObject languageTable(const QString &code) {
    QFile file(assetPath("lang/" + code + ".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << code.toStdString() << ": " << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject()) << code.toStdString();
    return document.object();
}

// Names from `names` not in `keys`, joined with ", ". For keys {a, b} and names {a, c, d} it gives
// "c, d", and the empty string means nothing is missing.
std::string missingFrom(const QStringList &keys, const QStringList &names) {
    QStringList missing;
    for (const QString &name : names) {
        if (!keys.contains(name))
            missing.append(name);
    }
    return missing.join(", ").toStdString();
}

TEST(LanguageFiles, ShareTheEnglishKeysAndTranslateEveryOne) {
    const QStringList englishKeys = languageTable("en").keys();
    ASSERT_FALSE(englishKeys.isEmpty());
    // "en" is included so that its own values get the non-blank check; its key comparisons with
    // itself pass trivially.
    for (const QString code : {"en", "th", "kh"}) {
        const QJsonObject table = languageTable(code);
        // Checked in both directions, so both a missing key and an extra key fail.
        EXPECT_EQ(missingFrom(table.keys(), englishKeys), "") << "missing in " << code.toStdString();
        EXPECT_EQ(missingFrom(englishKeys, table.keys()), "") << "only in " << code.toStdString();
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            // A number, null, or whitespace-only string fails.
            EXPECT_TRUE(entry.value().isString() && !entry.value().toString().trimmed().isEmpty())
                << code.toStdString() << ": " << entry.key().toStdString();
        }
    }
}

// The screens compare "lang" with the language code, and the language dialog marks the row whose own
// name equals "this_lang".
TEST(LanguageFiles, NameTheirOwnLanguage) {
    // Each code with its language's name written in that language.
    const struct {
        const char *code;
        const char *ownName;
    } languages[] = {{"en", "English"}, {"th", "ไทย"}, {"kh", "ខ្មែរ"}};
    for (const auto &language : languages) {
        const QJsonObject table = languageTable(language.code);
        EXPECT_EQ(table.value("lang").toString(), QString::fromUtf8(language.code));
        EXPECT_EQ(table.value("this_lang").toString(), QString::fromUtf8(language.ownName));
    }
}

TEST(Icons, AreSquareSvgsThatDrawSomething) {
    const QDir folder(assetPath("icons"));
    // Only .svg files directly in the folder are checked.
    const QStringList icons = folder.entryList({"*.svg"}, QDir::Files);
    ASSERT_FALSE(icons.isEmpty());
    for (const QString &icon : icons) {
        QSvgRenderer renderer(folder.filePath(icon));
        ASSERT_TRUE(renderer.isValid()) << icon.toStdString();
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24)) << icon.toStdString();
        // Twice the 24-unit view box, so each unit covers 2 by 2 pixels.
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        }
        // More than 20 of the 2304 pixels must be inked, so an icon that draws nothing or nearly
        // nothing fails.
        EXPECT_GT(inked, 20) << icon.toStdString();
    }
}

class NamedAsset : public ::testing::TestWithParam<const char *> {};

TEST_P(NamedAsset, Loads) {
    const QString path = assetPath(QString::fromLatin1(GetParam()));
    // SVGs are checked with the renderer, anything else through QImage, which needs the image
    // format's plugin to load.
    if (path.endsWith(".svg"))
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << GetParam();
    else
        EXPECT_FALSE(QImage(path).isNull()) << GetParam();
}

// Every picture and icon the screens refer to by name.
INSTANTIATE_TEST_SUITE_P(
    Pictures, NamedAsset,
    ::testing::Values("images/app_logo.png", "images/apple_store_badge.png", "images/background_image.jpg",
                      "images/camera.png", "images/empty.png", "images/user_placeholder.png",
                      "images/verified_badge.png", "icons/bell_icon.svg", "icons/calendar_icon.svg",
                      "icons/call_icon.svg", "icons/camera_icon.svg", "icons/close_icon.svg",
                      "icons/eye_icon.svg", "icons/gift_icon.svg", "icons/heart_icon.svg",
                      "icons/info_icon.svg", "icons/location_point_icon.svg", "icons/lock_icon.svg",
                      "icons/message_icon.svg", "icons/message_2_icon.svg", "icons/people_icon.svg",
                      "icons/people_2_icon.svg", "icons/phone_icon.svg", "icons/search_icon.svg",
                      "icons/settings_icon.svg", "icons/star_icon.svg", "icons/trash_icon.svg",
                      "icons/user_icon.svg", "icons/user_2_icon.svg"),
    // "icons/bell_icon.svg" runs as icons_bell_icon_svg.
    [](const auto &info) {
        // gtest test names allow only letters, digits and underscores, so each other character
        // becomes '_'. The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        std::string name = info.param;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

} // namespace
