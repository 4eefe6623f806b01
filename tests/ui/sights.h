#pragma once

#include "app/platform/document_database.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"
#include "tests/support/stored_picture.h"

#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace vemora::testing {

// One way the program can look: the theme and the language.
struct Look {
    bool dark = false;
    QString language;

    QString name() const { return QString("%1_%2").arg(dark ? "dark" : "light", language); }
};

// Light and dark, in English and Thai, and in Khmer when asked.
inline std::vector<Look> looks(bool withKhmer = false) {
    std::vector<Look> all;
    for (bool dark : {false, true}) {
        for (const char *language : {"en", "th", "kh"}) {
            if (withKhmer || QString(language) != "kh")
                all.push_back({dark, language});
        }
    }
    return all;
}

inline std::string lookName(const ::testing::TestParamInfo<Look> &info) {
    return info.param.name().toStdString();
}

// The stored member `userId` gets a real photo of `colour`.
inline void giveSightPhoto(const QString &userId, const QColor &colour) {
    const QString link = storeColouredPicture("uploads/users/profiles/" + userId + "/photo.jpg", colour);
    blockingWait(DocumentDatabase::instance().doc("Users/" + userId).update({{"user_photo_link", link}}));
}

// Sights: what a member sees, drawn by a fixture's own steps in each look and saved as pictures for a
// person to look at. The programs made with vemora_add_sights are not tests; they run by hand:
// VEMORA_SIGHTS_DIR=folder build/tests/<area>_sights.
template <typename Fixture> class SightsOf : public Fixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Both are read when the root view is built, which the fixtures' own steps do later.
        qputenv("VEMORA_THEME", GetParam().dark ? "dark" : "light");
        this->storeLanguage(GetParam().language);
    }

    // Saves the whole window as it stands once what is pending has been drawn.
    void saveSight(const QString &name) {
        const QString folder = qEnvironmentVariable("VEMORA_SIGHTS_DIR", QDir::currentPath());
        QDir().mkpath(folder);
        spinUntil([] { return false; }, 400);
        this->root_->grab().save(folder + "/" + name + "-" + GetParam().name() + ".png");
    }
};

} // namespace vemora::testing
