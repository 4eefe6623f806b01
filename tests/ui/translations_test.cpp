#include "app/toolkit/app_localizations.h"
#include "app/platform/shared_preferences.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QDir>
#include <QFile>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class TranslationsTest : public ModelTest {
protected:
    void SetUp() override {
        useBuiltBundle();
        ModelTest::SetUp();
    }
    void TearDown() override {
        ModelTest::TearDown();
        if (bundle_)
            qputenv("VEMORA_BUNDLE_DIR", builtBundle_);
    }

    void storeLanguage(const QString &code) {
        blockingWait(blockingWait(SharedPreferences::getInstance())->setString("language", code));
    }
    QString loadedText(const QString &key) {
        AppLocalizations table;
        EXPECT_TRUE(blockingWait(table.load()));
        return table.translate(key);
    }
    // A bundle of our own whose language files hold `files` (name -> content).
    void useBundle(const QMap<QString, QByteArray> &files) {
        bundle_ = std::make_unique<QTemporaryDir>();
        QDir(bundle_->path()).mkpath("assets/lang");
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile file(bundle_->filePath("assets/lang/" + it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        builtBundle_ = qgetenv("VEMORA_BUNDLE_DIR");
        qputenv("VEMORA_BUNDLE_DIR", bundle_->path().toUtf8());
    }

    std::unique_ptr<QTemporaryDir> bundle_;
    QByteArray builtBundle_;
};

const QByteArray kEnglish = R"({"OK": "OK", "five": 5, "half": 0.5, "yes": true})";

struct PreferenceCase {
    const char *name;
    std::optional<QString> language;
    QString ok;
};

class LanguagePreferenceTest : public TranslationsTest,
                               public ::testing::WithParamInterface<PreferenceCase> {};

// Whatever the device's locale, the preference decides; without a file for it, English.
TEST_P(LanguagePreferenceTest, TheTableFollowsThePreference) {
    if (GetParam().language)
        storeLanguage(*GetParam().language);
    EXPECT_EQ(loadedText("OK"), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagePreferenceTest,
                         ::testing::Values(PreferenceCase{"none", std::nullopt, "OK"},
                                           PreferenceCase{"thai", "th", "ตกลง"},
                                           PreferenceCase{"khmer", "kh", "យល់ព្រម"},
                                           PreferenceCase{"isoKhmer", "km", "OK"},
                                           PreferenceCase{"french", "fr", "OK"}),
                         vemora::testing::caseName);

struct BrokenCase {
    const char *name;
    std::optional<QByteArray> thai; // no value: no file at all
};

class BrokenFileTest : public TranslationsTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, ABrokenFileGivesTheEnglishTable) {
    QMap<QString, QByteArray> files{{"en.json", kEnglish}};
    if (GetParam().thai)
        files.insert("th.json", *GetParam().thai);
    useBundle(files);
    storeLanguage("th");
    EXPECT_EQ(loadedText("OK"), "OK");
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest,
                         ::testing::Values(BrokenCase{"missing", std::nullopt},
                                           BrokenCase{"notJson", QByteArray("{\"OK\": \"ตกลง\"")},
                                           BrokenCase{"array", QByteArray("[\"ตกลง\"]")},
                                           BrokenCase{"text", QByteArray("\"ตกลง\"")}),
                         vemora::testing::caseName);

TEST_F(TranslationsTest, WithoutAnEnglishFileTheLoadFails) {
    useBundle({{"th.json", "[]"}});
    storeLanguage("th");
    AppLocalizations table;
    EXPECT_THROW(blockingWait(table.load()), std::runtime_error);
}

TEST_F(TranslationsTest, ValuesAreShownInTheirPrintedFormAndMissingKeysAsNothing) {
    useBundle({{"en.json", kEnglish}});
    AppLocalizations table;
    ASSERT_TRUE(blockingWait(table.load()));
    EXPECT_EQ(table.translate("five"), "5");
    EXPECT_EQ(table.translate("half"), "0.5");
    EXPECT_EQ(table.translate("yes"), "true");
    EXPECT_EQ(table.translate("no_such_key"), "");
    EXPECT_EQ(AppLocalizations().translate("OK"), ""); // nothing loaded yet
}

struct NumberCase {
    const char *name;
    const char *written; // as the language file holds it
    QString shown;
};

class NumberValueTest : public TranslationsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberValueTest, ANumberIsShownAsItsDecimalText) {
    useBundle({{"en.json", QByteArray(R"({"number": )") + GetParam().written + "}"}});
    EXPECT_EQ(loadedText("number"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberValueTest,
    ::testing::Values(NumberCase{"small", "5", "5"}, NumberCase{"tenMillion", "10000000", "10000000"},
                      NumberCase{"negative", "-3", "-3"}, NumberCase{"fraction", "0.5", "0.5"},
                      NumberCase{"tinyFraction", "1.25e-7", "0.000000125"},
                      NumberCase{"writtenWithExponent", "2e6", "2000000"},
                      NumberCase{"beyondDoubles", "9007199254740993", "9007199254740993"}),
    vemora::testing::caseName);

TEST_F(TranslationsTest, SetlangLoadsTheLanguageAndLeavesThePreferenceAlone) {
    AppLocalizations table;
    EXPECT_TRUE(table.setlang("kh"));
    EXPECT_EQ(table.translate("CANCEL"), "បោះបង់");
    EXPECT_EQ(preferenceText("language"), std::nullopt);
}

TEST(TranslationsDelegate, SupportsTheThreeLanguagesByTheirOwnCodes) {
    const AppLocalizations::Delegate &delegate = AppLocalizations::delegate();
    for (const char *code : {"en", "th", "kh"})
        EXPECT_TRUE(delegate.isSupported(code)) << code;
    for (const char *code : {"km", "fr", "th_TH", "EN", ""})
        EXPECT_FALSE(delegate.isSupported(code)) << code;
}

} // namespace
} // namespace vemora::testing
